/*
 * Keeps at most kSize paths, newest first, with no duplicates: Add drops any equal entry, inserts
 * at the front and cuts the tail. The constructor adds from the back, so the first given stays
 * first, and skips empty names.
 */
#include "RecentFileList.h"

#include <algorithm>

RecentFileList::RecentFileList(std::vector<std::string> files) {
    for (auto it = files.rbegin(); it != files.rend(); ++it)
        if (!it->empty())
            Add(*it);
}

void RecentFileList::Add(const std::string& file) {
    Remove(file);
    m_files.insert(m_files.begin(), file);
    if (m_files.size() > kSize)
        m_files.resize(kSize);
}

void RecentFileList::Remove(const std::string& file) {
    std::erase(m_files, file);
}
