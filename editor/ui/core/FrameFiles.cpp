/*
 * Keeps the recent file list and the name of the file opened last, apart from any window. Every
 * change that alters the list goes through RecentChanged, which calls the callback set with
 * SetRecentChanged when there is one. The settings are read and written through caller-supplied
 * functions under one key per list slot.
 */
#include "FrameFiles.h"

#include "EditorArgs.h"
#include "EditorStrings.h"

#include <vector>

namespace {

std::string RecentKey(int index) {
    // Index 0 gives "Recent File List/File1".
    return "Recent File List/File" + std::to_string(index + 1);
}

} // namespace

FrameFiles::Decision FrameFiles::ChooseToOpen(const std::string& file) {
    // The comparison is of the exact string, so the same file spelled another way opens.
    if (file == m_lastOpened)
        return Decision::Refuse;
    m_lastOpened = file;
    return Decision::Open;
}

FrameFiles::Decision FrameFiles::ForFile(const std::string& file) {
    return IsGameMapFile(file) ? Decision::Import : Decision::Open;
}

bool FrameFiles::NeedsName(bool saveAs, const std::filesystem::path& documentPath) {
    return saveAs || documentPath.empty();
}

std::string FrameFiles::DocumentName(const std::string& title) {
    return title.empty() ? UntitledName() : title;
}

std::string FrameFiles::UntitledName() {
    return std::string(EditorString("g_mainFrmMes", 17));
}

bool FrameFiles::AddRecent(const std::filesystem::path& file) {
    if (file.empty())
        return false;
    // Storing absolute, normalised paths keeps one file reached by different relative paths from
    // showing twice.
    m_recent.Add(std::filesystem::absolute(file).lexically_normal().string());
    RecentChanged();
    return true;
}

void FrameFiles::RemoveRecent(const std::string& file) {
    const auto before = m_recent.Files().size();
    m_recent.Remove(file);
    // The callback runs only when Remove actually dropped an entry.
    if (m_recent.Files().size() != before)
        RecentChanged();
}

void FrameFiles::RecentChanged() {
    if (m_recentChanged)
        m_recentChanged();
}

void FrameFiles::LoadRecent(const std::function<std::string(const std::string& key)>& read) {
    std::vector<std::string> files;
    // All four keys are read; the RecentFileList constructor drops empty values. LoadRecent
    // notifies even when nothing changed.
    for (int i = 0; i < RecentFileList::kSize; ++i)
        files.push_back(read(RecentKey(i)));
    m_recent = RecentFileList(files);
    RecentChanged();
}

void FrameFiles::StoreRecent(
    const std::function<void(const std::string& key, const std::string& value)>& write) const {
    const auto& files = m_recent.Files();
    // All four keys are written, so a shortened list blanks its stale entries.
    for (int i = 0; i < RecentFileList::kSize; ++i)
        write(RecentKey(i), i < static_cast<int>(files.size()) ? files[i] : std::string());
}
