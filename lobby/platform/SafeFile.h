#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The lobby's way of writing a file so that a failure never destroys what was
// there: the bytes go to a temporary file in the target's folder, every write
// and the close are checked, and only then is it renamed over the target. A
// new file gets 0666 less the umask, a replaced one keeps its permission
// bits.
//
// A symbolic link is written through (the file it leads to is replaced, the
// link stays a link); a device or FIFO is written straight into; a folder or
// any other path that is not a regular file is refused. Nothing that is there
// is ever deleted. `why`, when given, receives the reason of a failure.
namespace platform {

bool WriteFileSafely(const std::filesystem::path& target, std::string_view bytes,
                     std::string* why = nullptr);

} // namespace platform
