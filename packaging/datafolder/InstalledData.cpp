/*
 * Decides which data folder an installed program uses. ChooseDataFolder first asks DemoData
 * whether the program is installed. That is true only when the executable sits in a "bin" folder
 * with share/<app>/demo beside it; otherwise the result is empty with no error set. An existing
 * remembered folder is used next. Failing that, EnsureUserCopy builds the user's folder from the
 * demo data.
 */
#include "InstalledData.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace installed {

std::filesystem::path DemoData(const std::filesystem::path& exeDir, std::string_view app) {
    // For example, /usr/bin with app "morvex" gives /usr/share/morvex/demo, if that folder exists.
    if (exeDir.filename() != "bin")
        return {};
    std::error_code error;
    const std::filesystem::path demo = exeDir.parent_path() / "share" / app / "demo";
    return std::filesystem::is_directory(demo, error) ? demo : std::filesystem::path();
}

std::filesystem::path UserFolder(std::string_view app) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Only absolute values are used. A relative XDG_DATA_HOME is passed over in favour of HOME.
    if (xdg && *xdg == '/')
        return std::filesystem::path(xdg) / app;
    const char* home = std::getenv("HOME");
    if (home && *home == '/')
        return std::filesystem::path(home) / ".local" / "share" / app;
    return {};
}

std::filesystem::path EnsureUserCopy(const std::filesystem::path& folder,
                                     const std::filesystem::path& demo,
                                     const std::vector<Link>& links, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code code;
    if (folder.empty()) {
        error = "no home folder (HOME is not set)";
        return {};
    }
    // An existing folder is returned as it is; its contents are not checked.
    if (fs::is_directory(folder, code))
        return folder;
    fs::create_directories(folder.parent_path(), code);
    // The copy is first built under a sibling name such as "morvex.new-1234" and renamed only when
    // complete, so the real folder never appears half filled.
    const fs::path partial =
        folder.parent_path() / (folder.filename().string() + ".new-" + std::to_string(getpid()));
    fs::remove_all(partial, code);
    fs::copy(demo, partial, fs::copy_options::recursive, code);
    // Each link replaces the copied entry of that name with a directory symlink to its target; the
    // first error stops the loop.
    for (const auto& [name, target] : links) {
        if (code)
            break;
        fs::remove_all(partial / name, code);
        if (!code)
            fs::create_directory_symlink(target, partial / name, code);
    }
    if (!code)
        fs::rename(partial, folder, code);
    // Any failed step removes the partial copy.
    if (code) {
        std::error_code ignored;
        fs::remove_all(partial, ignored);
        // Another first start may have won the race: its folder is as good.
        if (fs::is_directory(folder, ignored))
            return folder;
        error = "cannot make " + folder.string() + " from " + demo.string() + ": " + code.message();
        return {};
    }
    return folder;
}

std::filesystem::path ChooseDataFolder(const std::filesystem::path& exeDir, std::string_view app,
                                       const std::filesystem::path& remembered,
                                       const std::vector<Link>& links, std::string& error) {
    const std::filesystem::path demo = DemoData(exeDir, app);
    // An empty result with `error` untouched means the program is not installed.
    if (demo.empty())
        return {};
    std::error_code code;
    if (!remembered.empty() && std::filesystem::is_directory(remembered, code))
        return remembered;
    return EnsureUserCopy(UserFolder(app), demo, links, error);
}

} // namespace installed
