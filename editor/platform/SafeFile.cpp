/*
 * Writes a file by replacing it whole, and reads a file whole up to a size limit, using POSIX
 * calls. WriteFileReplacing follows symbolic links to the final path, writes devices and FIFOs in
 * place, and refuses folders and other special files. Otherwise it writes a hidden temporary file
 * in the same folder, flushes it and renames it over the target, so a reader sees either the old
 * bytes or the new ones. Failures return false or nullopt and put a reason in why when why is not
 * null.
 */
#include "SafeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// Bounds the links followed, as the kernel does.
constexpr int kMaxLinkHops = 40;

// Stores the reason only when the caller asked for one, and returns false so that failure paths
// can return its result directly.
bool Failed(std::string* why, const std::string& reason) {
    if (why)
        *why = reason;
    return false;
}

bool FailedErrno(std::string* why) {
    return Failed(why, std::strerror(errno));
}

// Retries when a signal interrupts the write and continues after short writes; writing zero bytes
// counts as failure so the loop cannot spin.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A replaced file keeps the permission bits of the old file; a new one gets 0666 less the umask,
// as open would give it. The umask can only be read by setting it, so it is set to 0 and restored
// at once.
mode_t NewFileMode(const std::filesystem::path& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0)
        return st.st_mode & 07777;
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The path a chain of symbolic links finally names (it need not exist yet).
bool FollowLinks(std::filesystem::path& path, std::string* why) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        std::error_code error;
        const std::filesystem::path to = std::filesystem::read_symlink(path, error);
        if (error)
            return Failed(why, error.message());
        // A relative link resolves against the folder that holds the link, so a/b pointing to c/d
        // names a/c/d.
        path = to.is_absolute() ? to : path.parent_path() / to;
    }
    return Failed(why, std::strerror(ELOOP));
}

// A device or FIFO takes the bytes as they come; there is nothing to replace.
bool WriteInto(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
               std::string* why) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return FailedErrno(why);
    const bool ok = WriteAll(fd, bytes);
    // errno is saved first because close can overwrite it.
    const int error = errno;
    if (::close(fd) != 0 || !ok) {
        // A failed write reports its own error; otherwise the error comes from close.
        errno = ok ? errno : error;
        return FailedErrno(why);
    }
    return true;
}

bool Replace(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
             std::string* why) {
    std::filesystem::path folder = target.parent_path();
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on the chain of
    // string additions at -O3.
    std::string hidden(".");
    // The temporary name is the target's name with a leading dot plus mkstemp's six-letter
    // template, placed in the target's folder so that rename stays on one file system.
    hidden.append(target.filename().string()).append(".XXXXXX");
    std::string temp = (folder / hidden).string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return FailedErrno(why);
    // Permissions are set and the data forced to disk before the rename, so the name never points
    // at a partial file.
    bool ok = ::fchmod(fd, NewFileMode(target)) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        errno = error;
        return FailedErrno(why);
    }
    return true;
}

} // namespace

bool WriteFileReplacing(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                        std::string* why) {
    // A path that ends in a separator has an empty file name.
    if (target.filename().empty())
        return Failed(why, "is a folder");
    std::filesystem::path path = target;
    if (!FollowLinks(path, why))
        return false;
    struct stat st {};
    // A target that does not exist yet falls through to Replace and is created.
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

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& file,
                                                       std::size_t limit, std::string* why) {
    const std::string tooLarge = "is larger than " + std::to_string(limit) + " bytes (the limit)";
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        FailedErrno(why);
        return std::nullopt;
    }
    struct stat st {};
    // The size is checked up front only for regular files, since other kinds give no useful size
    // and are bounded while being read.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) ||
        (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > limit)) {
        Failed(why, S_ISDIR(st.st_mode) ? "is a folder" : tooLarge);
        ::close(fd);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = FailedErrno(why);
            break;
        }
        if (n == 0)
            break;
        // The limit also applies to the bytes actually read, which covers files that grow while
        // being read and streams without a size.
        if (bytes.size() + static_cast<std::size_t>(n) > limit) {
            ok = Failed(why, tooLarge); // grew past the limit while we read it
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return bytes;
}
