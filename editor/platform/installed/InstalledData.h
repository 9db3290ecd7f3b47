#pragma once
// Where an installed program or tool keeps its data when no --data is
// given. An installed program never uses its bin/ folder (the system's,
// read-only): it uses the folder remembered in its settings, else a folder
// of the user's that starts as a copy of the installed demo data. Qt-free,
// so the editor and its command-line tool share the one rule and tests need
// no window system.
#include "UserCopy.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace installed {

// The demo data of `app` installed with the program in `exeDir`
// (P/bin -> P/share/APP/demo), or empty when the program runs from a build
// tree or anywhere else.
std::filesystem::path DemoData(const std::filesystem::path& exeDir, std::string_view app);

// $XDG_DATA_HOME/APP, else $HOME/.local/share/APP; empty without either.
std::filesystem::path UserFolder(std::string_view app);

// What the user's copy of `app` holds besides the demo files: the editor's
// maps folder starts empty.
CopyLayout ProgramLayout(const std::filesystem::path& exeDir, std::string_view app);

// The folder an installed `app` remembers in its settings (the key
// DataFolder of its settings file, see SettingsFile.h), or empty.
std::filesystem::path RememberedFolder(std::string_view app);

// The data folder of `app` in `exeDir` started without --data: when it is
// installed, `remembered` if that is a folder, else the user's copy of the
// demo data, made on first start and refreshed after an upgrade to
// `version`. Empty with no error when the program is not installed (the
// build tree keeps the executable directory); empty with `error` set when
// the user's copy cannot be made.
std::filesystem::path ChooseDataFolder(const std::filesystem::path& exeDir, std::string_view app,
                                       std::string_view version,
                                       const std::filesystem::path& remembered,
                                       std::string& error);

// What a command-line tool started without --data works in: installed, the
// folder of ChooseDataFolder with the remembered folder of `app`, entered as
// the working directory; in a build tree `exeDir`, the working directory
// left as it is. Empty with `error` set when the folder cannot be made or
// entered.
std::filesystem::path EnterToolDataFolder(const std::filesystem::path& exeDir,
                                          std::string_view app, std::string_view version,
                                          std::string& error);

} // namespace installed
