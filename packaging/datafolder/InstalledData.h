#pragma once
// Where an installed program keeps its data when no --data is given. An
// installed program never uses its bin/ folder (the system's, read-only):
// it uses the folder remembered in its settings, else a folder of the user's
// that starts as a copy of the installed demo data. Qt-free, so both
// programs share it and tests need no window system.
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace installed {

// The demo data of `app` installed with the program in `exeDir`
// (P/bin -> P/share/APP/demo), or empty when the program runs from a build
// tree or anywhere else.
std::filesystem::path DemoData(const std::filesystem::path& exeDir, std::string_view app);

// $XDG_DATA_HOME/APP, else $HOME/.local/share/APP; empty without either.
std::filesystem::path UserFolder(std::string_view app);

// A name inside the data folder and the installed folder it stands for (the
// lobby's demo game, a program that does not belong under share/).
using Link = std::pair<std::string, std::filesystem::path>;

// `folder`, made on first use as a copy of `demo` plus `links` as symbolic
// links. The copy is made beside `folder` and renamed into place, so an
// interrupted first start leaves no half folder behind. An existing folder is
// used as it is. Empty with `error` set when it cannot be made.
std::filesystem::path EnsureUserCopy(const std::filesystem::path& folder,
                                     const std::filesystem::path& demo,
                                     const std::vector<Link>& links, std::string& error);

// The data folder of a program in `exeDir` started without --data: when it
// is installed, `remembered` if that is a folder, else the user's copy of the
// demo data (made on first start). Empty with no error when the program is
// not installed (the build tree keeps the executable directory); empty with
// `error` set when the user's copy cannot be made.
std::filesystem::path ChooseDataFolder(const std::filesystem::path& exeDir, std::string_view app,
                                       const std::filesystem::path& remembered,
                                       const std::vector<Link>& links, std::string& error);

} // namespace installed
