#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// An input for a reader that takes a file name, kept in memory: an anonymous
// file (memfd) named through /proc/self/fd. Nothing is written to disk, so a
// target that crashes or is stopped leaves no file behind.
class MemoryFile {
public:
    MemoryFile(const void* data, std::size_t size);
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // The name to open the file by; empty when it could not be made.
    const std::string& Path() const { return m_path; }

private:
    int m_fd = -1;
    std::string m_path;
};
