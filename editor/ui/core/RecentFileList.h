#pragma once

#include <string>
#include <vector>

// The recently used files, newest first, at most four; a file added again
// moves to the front.
class RecentFileList {
public:
    static constexpr int kSize = 4;

    explicit RecentFileList(std::vector<std::string> files = {});
    void Add(const std::string& file);
    void Remove(const std::string& file);
    const std::vector<std::string>& Files() const { return m_files; }

private:
    std::vector<std::string> m_files;
};
