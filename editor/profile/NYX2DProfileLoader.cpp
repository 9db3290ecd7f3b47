/*
 * Answers INI-style lookups from a table filled on demand. Lookup marks a file's lower-cased path
 * as read, then ReadFile tries the disk and, failing that, the current archive, and feeds each
 * line to ReadLine. ReadLine stores values under (path, section, key) in m_values, carrying the
 * current section between calls. The two ReadString forms and ReadInt all go through Lookup;
 * ProfileLoader hands out the one shared instance.
 */
#include "NYX2DProfileLoader.h"

#include "CurrentArchive.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

// A disk line is passed on once it reaches 1023 bytes, so a 1500-byte line is parsed as a line of
// 1023 bytes and one of 477.
constexpr std::size_t kDiskLineLimit = 1023; // as a 1024-byte line buffer reads it
// An archive file of 2500 bytes is read as 1024, 1024 and 452 bytes.
constexpr int64_t kArchivePiece = 1024;

// Only ASCII A-Z change; bytes above 127 keep their code-page meaning.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view SkipBlanks(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && IsBlank(text[start]))
        ++start;
    return text.substr(start);
}

// Lower-cased, without leading blanks, cut at the first blank left.
std::string NameOf(std::string_view text) {
    text = SkipBlanks(text);
    std::size_t end = 0;
    while (end < text.size() && !IsBlank(text[end]))
        ++end;
    return Lower(text.substr(0, end));
}

// Every CR and LF goes, wherever it stands, before the blanks are trimmed: " a\r b \n" gives "a
// b".
std::string ValueOf(std::string_view text) {
    std::string value;
    for (char c : text)
        if (c != '\r' && c != '\n')
            value += c;
    std::size_t start = 0;
    while (start < value.size() && IsBlank(value[start]))
        ++start;
    std::size_t end = value.size();
    while (end > start && IsBlank(value[end - 1]))
        --end;
    return value.substr(start, end - start);
}

// Every "./" and ".\" taken out, as the archive names its files.
std::string ArchiveName(std::string name) {
    // After an erase the position stays, so "./a/./b" becomes "a/./b" and then "a/b".
    for (std::size_t pos = 0; pos + 1 < name.size();) {
        if (name[pos] == '.' && (name[pos + 1] == '/' || name[pos + 1] == '\\'))
            name.erase(pos, 2);
        else
            ++pos;
    }
    return name;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// A folder answers null, so ReadFile falls back to the archive.
std::unique_ptr<std::FILE, FileCloser> OpenDiskFile(const std::string& path) {
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return nullptr;
    return std::unique_ptr<std::FILE, FileCloser>(std::fopen(native.c_str(), "rb"));
}

struct ArcFileCloser {
    void operator()(ArcFileObject* file) const { arc_ReleaseFile(file); }
};

// The archive text, at most `limit` bytes of it, read in pieces.
std::string ReadArchiveText(ArcFile file, std::size_t limit) {
    std::string text;
    int64_t length = arc_FileLength(file);
    // A negative length is taken as failure and gives empty text.
    if (length < 0)
        return text;
    int64_t wanted = std::min<int64_t>(length, static_cast<int64_t>(limit));
    char piece[kArchivePiece];
    while (static_cast<int64_t>(text.size()) < wanted) {
        int64_t count =
            std::min<int64_t>(kArchivePiece, wanted - static_cast<int64_t>(text.size()));
        int64_t got = arc_Read(file, piece, count);
        // A read that gives nothing ends the text with what has been read so far.
        if (got <= 0)
            break;
        text.append(piece, static_cast<std::size_t>(got));
    }
    return text;
}

} // namespace

// The path is marked before it is read, so a missing file is never tried again. The returned
// pointer stays valid because later map inserts do not move existing entries.
const std::string* NYX2DProfileLoader::Lookup(std::string_view section, std::string_view key,
                                              std::string_view file) {
    std::string lowerPath = Lower(file);
    if (m_readFiles.insert(lowerPath).second)
        ReadFile(std::string(file), lowerPath);
    auto it = m_values.find(Key{lowerPath, Lower(section), Lower(key)});
    return it == m_values.end() ? nullptr : &it->second;
}

// Keys before any section header go under the section "".
void NYX2DProfileLoader::ReadFile(const std::string& path, const std::string& lowerPath) {
    std::string section;
    if (auto disk = OpenDiskFile(path)) {
        std::string line;
        std::size_t total = 0;
        int c;
        while (total < kFileLimit && (c = std::getc(disk.get())) != EOF) {
            ++total;
            line += static_cast<char>(c);
            // The '\n' and any CR stay in the line; ValueOf removes them.
            if (c == '\n' || line.size() == kDiskLineLimit) {
                ReadLine(line, lowerPath, section);
                line.clear();
            }
        }
        if (!line.empty())
            ReadLine(line, lowerPath, section);
        // A disk file that opens shadows the archive, even when it is empty.
        return;
    }
    // With no current archive the file stays marked as read and has no values.
    ArcContainer archive = GetCurrentArchive();
    if (!archive)
        return;
    std::unique_ptr<ArcFileObject, ArcFileCloser> file(
        arc_CreateFile(archive, ArchiveName(path).c_str()));
    if (!file)
        return;
    std::string text = ReadArchiveText(file.get(), kFileLimit);
    std::size_t start = 0;
    while (start < text.size()) {
        // CR LF counts as one break: "a\r\nb" gives the lines "a" and "b".
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        ReadLine(std::string_view(text).substr(start, end - start), lowerPath, section);
        start = end + 1;
        if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
}

void NYX2DProfileLoader::ReadLine(std::string_view line, const std::string& lowerPath,
                                  std::string& section) {
    // A NUL ends the line, as it ends a C string.
    line = line.substr(0, line.find('\0'));
    line = SkipBlanks(line);
    if (line.empty())
        return;
    if (line[0] == '[') {
        std::string_view name = line.substr(1);
        // The name is cut at ']' and then at CR or LF, so "[Main" with no closing bracket still
        // names "main".
        name = name.substr(0, name.find(']'));
        name = name.substr(0, name.find_first_of("\r\n"));
        section = NameOf(name);
        return;
    }
    // "a;b=c" is a comment, while "a=b;c" gives a the value "b;c".
    std::size_t mark = line.find_first_of("=;");
    if (mark == std::string_view::npos || line[mark] == ';')
        return;
    Key key{lowerPath, section, NameOf(line.substr(0, mark))};
    // The first value of a key stays.
    m_values.emplace(std::move(key), ValueOf(line.substr(mark + 1)));
}

// A null section, key or file skips the lookup and copies `def`.
int NYX2DProfileLoader::ReadString(const char* section, const char* key, const char* def,
                                   char* buffer, int size, const char* file) {
    if (!buffer || size < 1)
        return 0;
    const std::string* value = nullptr;
    if (section && key && file)
        value = Lookup(section, key, file);
    std::string_view text = value ? std::string_view(*value) : std::string_view(def ? def : "");
    text = text.substr(0, text.find('\0'));
    // With size 4 the value "hello" gives "hel" and the answer 3.
    std::size_t length = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

// Unlike the C form, the value is not cut at a NUL.
std::string NYX2DProfileLoader::ReadString(std::string_view section, std::string_view key,
                                           std::string_view def, std::string_view file) {
    const std::string* value = Lookup(section, key, file);
    return value ? *value : std::string(def);
}

int NYX2DProfileLoader::ReadInt(const char* section, const char* key, int def, const char* file) {
    char buffer[512];
    // Lookup comes first, so a missing key gives `def` rather than a parse of "".
    if (!section || !key || !file || !Lookup(section, key, file))
        return def;
    // The value passes through a 512-byte buffer, so only its first 511 bytes are parsed.
    ReadString(section, key, "", buffer, sizeof buffer, file);
    char* end = nullptr;
    // With base 0, "0x1F" gives 31, "017" gives 15 and "12abc" gives 12.
    long long value = std::strtoll(buffer, &end, 0);
    if (end == buffer)
        return def;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Built on the first call and shared from then on.
NYX2DProfileLoader& ProfileLoader() {
    static NYX2DProfileLoader loader;
    return loader;
}
