// The frame's rules about files, apart from any window: what a chosen file
// leads to (open, import, refusal), when a save asks for a name, the name of
// an untitled map, and the recent files with how they are stored.
#pragma once

#include "RecentFileList.h"

#include <filesystem>
#include <functional>
#include <string>

class FrameFiles {
public:
    enum class Decision {
        Open,   // read as the editor's own file
        Import, // read as a game map
        Refuse, // File/Open of the file opened last: the string table's message
    };

    // File/Open: the file opened last is refused (even after File/New in
    // between); any other file is remembered as the last one and opened.
    Decision ChooseToOpen(const std::string& file);
    // A file named on the command line or picked from the recent files,
    // which skip the last-opened check: ".gmf" imports, anything else opens.
    static Decision ForFile(const std::string& file);

    // Save asks for a name for Save As and for a map without a file.
    static bool NeedsName(bool saveAs, const std::filesystem::path& documentPath);
    // The map's name in the save question and the name a save offers: the
    // document's title, or the untitled map's name (editor code page).
    static std::string DocumentName(const std::string& title);
    static std::string UntitledName();

    const RecentFileList& Recent() const { return m_recent; }
    // Adds the file as an absolute, normalised path; false for an empty one.
    bool AddRecent(const std::filesystem::path& file);
    void RemoveRecent(const std::string& file);
    // The recent files under "Recent File List/File1".."File4" of the
    // settings; unused entries are stored empty.
    void LoadRecent(const std::function<std::string(const std::string& key)>& read);
    void StoreRecent(
        const std::function<void(const std::string& key, const std::string& value)>& write) const;

    // Called after every change of the recent files, so that what shows
    // them (the menu, the enabling, the settings) follows at once.
    void SetRecentChanged(std::function<void()> changed) { m_recentChanged = std::move(changed); }

private:
    void RecentChanged();

    RecentFileList m_recent;
    std::string m_lastOpened;
    std::function<void()> m_recentChanged;
};
