#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// The editor's string table: every text the editor shows, read from section
// "EditorStrings" of the strings file ("strings.dat" in the data folder).
// Texts stay in the editor's code page (g_CodePageApp); callers convert them
// for display.
//
// The file is read the way the system's profile functions read INI files:
// - section and key names compare without regard to (ASCII) case, with
//   spaces and tabs around them ignored;
// - a value loses its surrounding spaces and tabs and then one pair of
//   matching surrounding quotes (" or ');
// - the first line of a key wins, also when the section appears twice;
// - a line whose first non-blank character is ';' is a comment; a ';' later
//   in a line belongs to the value;
// - lines end at CR LF, LF or CR; a UTF-8 byte-order mark is skipped;
// - a line without '=' that is not a section header is ignored;
// - a file larger than 16 MiB is treated as missing.

// (Re)loads the whole table from `file`: the 211 texts in their fixed order
// into one process-wide pool, each cut to 499 bytes; a missing file or key
// gives empty texts. Then g_CodePageApp is read, keeping its value when the
// key is missing or not a number. Views handed out earlier never dangle
// (they point into the same fixed pool), but after a reload they may cover
// another text's bytes: fetch texts again after reloading.
void LoadEditorStrings(const std::filesystem::path& file);

// The same, but when `file` cannot be read the texts built into the program
// (the demo game's German texts) are loaded instead, so the editor never
// shows empty menus and titles. False when the built-in texts were taken.
bool LoadEditorStringsOrBuiltIn(const std::filesystem::path& file);

// The built-in strings file, UTF-8, made at build time from the demo data's
// text source.
extern const char* const kBuiltInEditorStrings;

// The text of key `group` + decimal `number` (("g_mainFrmMes", 3) is key
// "g_mainFrmMes3"); "" for an unknown group or a number outside the group.
std::string_view EditorString(std::string_view group, int number);

// A single key such as "g_toptitle"; "" for an unknown key. Group entries
// are reachable with their full key ("g_menu12") as well.
std::string_view EditorString(std::string_view key);

// The code page of every editor text, town name and comment; 1252 until a
// strings file sets it.
extern int g_CodePageApp;

// Any key of section "EditorStrings" of `file`, read by the same rules and
// cut to `maxChars` bytes (the frame reads "g_archiveName" with 799);
// `fallback` when the file or the key is missing. A key that is present with
// an empty value reads as "".
std::string ReadEditorStringsKey(const std::filesystem::path& file, std::string_view key,
                                 std::string_view fallback, std::size_t maxChars = 799);

// The file name of the game archive in the game folder `folder`, as its
// strings file names it ("g_archiveName", 799 bytes at most), else
// "vdarch0.cpr".
std::string GameArchiveName(const std::filesystem::path& folder);
