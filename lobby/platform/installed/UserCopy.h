#pragma once
// The user's copy of the installed demo data. It records the version and
// the content of every demo file it was made from, so that after an upgrade
// the files the user has not changed are refreshed, new files are added and
// files the user changed stay as they are.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace installed {

// A name inside the data folder and the installed folder it stands for.
using Link = std::pair<std::string, std::filesystem::path>;

struct CopyLayout {
    std::vector<Link> links;          // made as symbolic links, re-made when they dangle
    std::vector<std::string> folders; // made empty when missing
};

// The record of the copy, inside it.
inline constexpr const char* kRecordName = ".installed-demo";

// `folder`, made on first use as a copy of `demo` with `layout`; the copy is
// made beside `folder` and renamed into place, so an interrupted first start
// leaves no half folder behind. An existing folder made from another
// `version` is refreshed (see above; the record is written last, so an
// interrupted refresh is done again) and its dangling links are re-made on
// every call; when that fails it is used as it is. Empty with `error` set
// when a new copy cannot be made.
std::filesystem::path EnsureUserCopy(const std::filesystem::path& folder,
                                     const std::filesystem::path& demo, std::string_view version,
                                     const CopyLayout& layout, std::string& error);

} // namespace installed
