/*
 * Writes a whole file without losing the old one on failure. WriteFileSafely first resolves
 * symbolic links, then picks a method by file kind. Devices and FIFOs are written in place by
 * WriteInto. A missing or regular file is replaced through a temporary sibling by Replace. Every
 * failure goes out through Failed or FailedWith, which fill `why` when it is given and answer
 * false.
 */
#include "SafeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kMaxLinkHops = 40; // as the kernel bounds a chain of links

bool Failed(std::string* why, const std::string& reason) {
    if (why)
        *why = reason;
    return false;
}

bool FailedWith(std::string* why, int error) {
    return Failed(why, std::strerror(error));
}

// 0, or the errno of the write that failed.
int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes would loop forever, so it ends the write with EIO.
        if (n <= 0)
            return n < 0 ? errno : EIO;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// Follows a chain of symbolic links to the path finally written.
bool FollowLinks(std::filesystem::path& path, std::string* why) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        std::error_code error;
        const std::filesystem::path to = std::filesystem::read_symlink(path, error);
        if (error)
            return Failed(why, error.message());
        // A relative target is read against the link's own folder, so /a/b pointing at c goes on
        // to /a/c.
        path = to.is_absolute() ? to : path.parent_path() / to;
    }
    return FailedWith(why, ELOOP);
}

bool WriteInto(const std::filesystem::path& target, std::string_view bytes, std::string* why) {
    // Opened without creating or truncating, so a device or FIFO gets the bytes as they are.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return FailedWith(why, errno);
    int error = WriteAll(fd, bytes);
    if (::close(fd) != 0 && !error)
        error = errno;
    return error ? FailedWith(why, error) : true;
}

mode_t FileMode(const std::filesystem::path& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0)
        return st.st_mode & 07777;
    // umask can only be read by setting it, so the old mask is put straight back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool Replace(const std::filesystem::path& target, std::string_view bytes, std::string* why) {
    std::string hidden(".");
    // For cfg.ini the temporary name is .cfg.ini.XXXXXX in the same folder, with the Xs filled in
    // by mkstemp. Keeping it in the same folder lets rename replace the target in one step.
    hidden.append(target.filename().string()).append(".XXXXXX");
    std::string temp = (target.parent_path() / hidden).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return FailedWith(why, errno);
    int error = ::fchmod(fd, FileMode(target)) == 0 ? 0 : errno;
    if (!error)
        error = WriteAll(fd, bytes);
    // Flushed before the rename, so the name never points at data that is still only in memory.
    if (!error && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && ::rename(temp.c_str(), target.c_str()) != 0)
        error = errno;
    // On any failure the temporary file is removed and the target stays as it was.
    if (error) {
        ::unlink(temp.c_str());
        return FailedWith(why, error);
    }
    return true;
}

} // namespace

bool WriteFileSafely(const std::filesystem::path& target, std::string_view bytes,
                     std::string* why) {
    if (target.filename().empty())
        return Failed(why, "is a folder");
    std::filesystem::path path = target;
    if (!FollowLinks(path, why))
        return false;
    struct stat st {};
    // A path that does not exist yet skips these checks and is created by Replace.
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return Failed(why, "is a folder");
        if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISFIFO(st.st_mode))
            return WriteInto(path, bytes, why);
        if (!S_ISREG(st.st_mode))
            return Failed(why, "is not a regular file");
    }
    return Replace(path, bytes, why);
}

} // namespace platform
