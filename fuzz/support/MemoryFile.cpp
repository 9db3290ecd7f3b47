/*
 * Copies a byte buffer into an anonymous memory file, names it by its /proc/self/fd path, and
 * closes it on destruction.
 */
#include "MemoryFile.h"

#include <sys/mman.h>
#include <unistd.h>

MemoryFile::MemoryFile(const void* data, std::size_t size) {
    m_fd = memfd_create("fuzz-input", MFD_CLOEXEC);
    if (m_fd < 0)
        return;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::size_t done = 0; done < size;) {
        const ssize_t written = write(m_fd, bytes + done, size - done);
        // On a failed write the path stays empty, reporting failure.
        if (written <= 0)
            return;
        done += static_cast<std::size_t>(written);
    }
    m_path = "/proc/self/fd/" + std::to_string(m_fd);
}

MemoryFile::~MemoryFile() {
    if (m_fd >= 0)
        close(m_fd);
}
