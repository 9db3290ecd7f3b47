/*
 * Picks the folder a tool works in and makes it the current directory. An installed tree is one
 * where the executable sits in a folder named bin and share/<app>/demo exists beside it. In that
 * case the folder remembered in the app's settings is used if it still exists; otherwise
 * EnsureUserCopy makes or refreshes a copy of the demo data under the user's data home. Outside an
 * installed tree the executable's own folder is used. EnterToolDataFolder is the entry point: it
 * reads the remembered folder, lets ChooseDataFolder decide, then changes directory.
 */
#include "platform/installed/InstalledData.h"

#include "platform/installed/SettingsFile.h"

#include <cstdlib>
#include <system_error>

namespace installed {

std::filesystem::path DemoData(const std::filesystem::path& exeDir, std::string_view app) {
    // Only an installed layout qualifies: for /usr/bin the demo data is looked for in
    // /usr/share/<app>/demo.
    if (exeDir.filename() != "bin")
        return {};
    std::error_code error;
    const std::filesystem::path demo = exeDir.parent_path() / "share" / app / "demo";
    // The error code keeps is_directory from throwing, so an unreadable path counts as absent.
    return std::filesystem::is_directory(demo, error) ? demo : std::filesystem::path();
}

std::filesystem::path UserFolder(std::string_view app) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, and so is a relative HOME.
    if (xdg && *xdg == '/')
        return std::filesystem::path(xdg) / app;
    const char* home = std::getenv("HOME");
    if (home && *home == '/')
        return std::filesystem::path(home) / ".local" / "share" / app;
    return {};
}

CopyLayout ProgramLayout(const std::filesystem::path& exeDir, std::string_view app) {
    if (app == "morvex")
        return {{{"demogame", exeDir.parent_path() / "lib" / "morvex" / "demogame"}}, {}};
    return {};
}

std::filesystem::path RememberedFolder(std::string_view app) {
    // Both programs give Qt their name as organisation and application.
    const std::filesystem::path file = SettingsFile(app, app);
    if (file.empty())
        return {};
    return ReadGeneralSetting(file, "DataFolder").value_or(std::string());
}

std::filesystem::path ChooseDataFolder(const std::filesystem::path& exeDir, std::string_view app,
                                       std::string_view version,
                                       const std::filesystem::path& remembered,
                                       std::string& error) {
    const std::filesystem::path demo = DemoData(exeDir, app);
    // An empty demo path means not installed, and the caller then stays in the executable's
    // folder.
    if (demo.empty())
        return {};
    std::error_code code;
    if (!remembered.empty() && std::filesystem::is_directory(remembered, code))
        return remembered;
    return EnsureUserCopy(UserFolder(app), demo, version, ProgramLayout(exeDir, app), error);
}

std::filesystem::path EnterToolDataFolder(const std::filesystem::path& exeDir,
                                          std::string_view app, std::string_view version,
                                          std::string& error) {
    const std::filesystem::path chosen =
        ChooseDataFolder(exeDir, app, version, RememberedFolder(app), error);
    if (!error.empty())
        return {};
    // Empty without an error means there is no installed demo data, so the current directory is
    // left as it is.
    if (chosen.empty())
        return exeDir;
    std::error_code code;
    std::filesystem::current_path(chosen, code);
    if (code) {
        error = "cannot use data folder " + chosen.string() + ": " + code.message();
        return {};
    }
    return chosen;
}

} // namespace installed
