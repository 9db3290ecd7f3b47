#pragma once

// Builds small ZIP archives for tests with libzip (the test must link it).
#include <filesystem>
#include <string>
#include <utility>
#include <vector>
#include <zip.h>

namespace testzip {

// Entries are (name, content); a name ending in '/' is a directory entry.
// Answers false when libzip refuses.
inline bool WriteZip(const std::filesystem::path& file,
                     const std::vector<std::pair<std::string, std::string>>& entries) {
    int error = 0;
    zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    for (const auto& [name, content] : entries) {
        if (!name.empty() && name.back() == '/') {
            if (zip_dir_add(zip, name.c_str(), ZIP_FL_ENC_UTF_8) < 0) {
                zip_discard(zip);
                return false;
            }
            continue;
        }
        // libzip copies the buffer only at zip_close, so it must outlive this
        // loop: `entries` does.
        zip_source_t* source = zip_source_buffer(zip, content.data(), content.size(), 0);
        if (!source || zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(zip);
            return false;
        }
    }
    return zip_close(zip) == 0;
}

} // namespace testzip
