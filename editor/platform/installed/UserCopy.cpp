#include "UserCopy.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace installed {

namespace {

namespace fs = std::filesystem;

// Relative path -> content hash of every demo file a copy was made from.
using Hashes = std::map<std::string, std::string>;

struct Record {
    std::string version;
    Hashes files;
};

// FNV-1a: enough to tell whether a file is still the one we copied.
std::string HashFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    std::uint64_t hash = 0xcbf29ce484222325ull;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i)
            hash = (hash ^ static_cast<unsigned char>(buffer[i])) * 0x100000001b3ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

Record ReadRecord(const fs::path& folder) {
    Record record;
    std::ifstream in(folder / kRecordName);
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with("version "))
            record.version = line.substr(8);
        else if (line.starts_with("file ") && line.size() > 22 && line[21] == ' ')
            record.files[line.substr(22)] = line.substr(5, 16);
    }
    return record;
}

bool WriteRecord(const fs::path& folder, const Record& record, std::error_code& code) {
    const fs::path partial = folder / (std::string(kRecordName) + ".new");
    {
        std::ofstream out(partial, std::ios::trunc);
        out << "version " << record.version << '\n';
        for (const auto& [name, hash] : record.files)
            out << "file " << hash << ' ' << name << '\n';
        if (!out.flush()) {
            code = std::make_error_code(std::errc::io_error);
            return false;
        }
    }
    fs::rename(partial, folder / kRecordName, code);
    return !code;
}

bool IsLinkName(const CopyLayout& layout, const std::string& relative) {
    for (const auto& [name, target] : layout.links)
        if (relative == name || relative.starts_with(name + "/"))
            return true;
    return false;
}

// Replaces `to` by a copy of `from` in one rename.
void CopyOver(const fs::path& from, const fs::path& to, std::error_code& code) {
    fs::create_directories(to.parent_path(), code);
    const fs::path partial = to.parent_path() / ("." + to.filename().string() + ".new");
    if (!code)
        fs::copy_file(from, partial, fs::copy_options::overwrite_existing, code);
    if (!code)
        fs::rename(partial, to, code);
}

// Brings one demo file into the copy: added when it is new to the copy,
// replaced when the copy still holds what an older demo put there, left
// alone when the user changed it or removed a file the copy once had.
void RefreshFile(const fs::path& demoFile, const fs::path& userFile, const std::string& relative,
                 const std::string& hash, const Hashes& before, std::error_code& code) {
    const auto old = before.find(relative);
    std::error_code ignored;
    if (!fs::exists(fs::symlink_status(userFile, ignored))) {
        if (old == before.end())
            CopyOver(demoFile, userFile, code);
        return;
    }
    if (!fs::is_regular_file(fs::symlink_status(userFile, ignored)))
        return;
    const std::string current = HashFile(userFile);
    if (current != hash && old != before.end() && old->second == current)
        CopyOver(demoFile, userFile, code);
}

// Demo files an older version had and this one dropped go, unless changed.
void RemoveDropped(const fs::path& folder, const Hashes& before, const Hashes& now) {
    for (const auto& [relative, hash] : before) {
        std::error_code ignored;
        if (!now.contains(relative) && HashFile(folder / relative) == hash)
            fs::remove(folder / relative, ignored);
    }
}

void MakeLayout(const fs::path& folder, const CopyLayout& layout, std::error_code& code) {
    for (const auto& [name, target] : layout.links) {
        const fs::path link = folder / name;
        std::error_code ignored;
        const fs::file_status status = fs::symlink_status(link, ignored);
        // A link into an installation that moved or went away is re-made;
        // anything the user put there instead stays.
        if (fs::is_symlink(status) && !fs::exists(link, ignored))
            fs::remove(link, code);
        else if (fs::exists(status))
            continue;
        if (!code)
            fs::create_directory_symlink(target, link, code);
        if (code)
            return;
    }
    for (const std::string& name : layout.folders) {
        fs::create_directories(folder / name, code);
        if (code)
            return;
    }
}

bool Refresh(const fs::path& folder, const fs::path& demo, std::string_view version,
             const CopyLayout& layout, std::error_code& code) {
    const Record before = ReadRecord(folder);
    if (before.version != version || !fs::exists(folder / kRecordName)) {
        Record now{std::string(version), {}};
        for (auto it = fs::recursive_directory_iterator(demo, code);
             !code && it != fs::recursive_directory_iterator(); it.increment(code)) {
            const std::string relative = fs::relative(it->path(), demo).generic_string();
            if (!it->is_regular_file(code) || IsLinkName(layout, relative))
                continue;
            const std::string hash = HashFile(it->path());
            RefreshFile(it->path(), folder / relative, relative, hash, before.files, code);
            now.files[relative] = hash;
        }
        if (code)
            return false;
        RemoveDropped(folder, before.files, now.files);
        if (!WriteRecord(folder, now, code))
            return false;
    }
    MakeLayout(folder, layout, code);
    return !code;
}

} // namespace

fs::path EnsureUserCopy(const fs::path& folder, const fs::path& demo, std::string_view version,
                        const CopyLayout& layout, std::string& error) {
    std::error_code code;
    if (folder.empty()) {
        error = "no home folder (HOME is not set)";
        return {};
    }
    if (fs::is_directory(folder, code)) {
        // A copy that cannot be refreshed (a read-only home) is still the
        // user's data: it is used as it is, and refreshed at a later start.
        Refresh(folder, demo, version, layout, code);
        return folder;
    }
    fs::create_directories(folder.parent_path(), code);
    const fs::path partial =
        folder.parent_path() / (folder.filename().string() + ".new-" + std::to_string(getpid()));
    fs::remove_all(partial, code);
    fs::create_directory(partial, code);
    if (!code && Refresh(partial, demo, version, layout, code))
        fs::rename(partial, folder, code);
    if (code) {
        std::error_code ignored;
        fs::remove_all(partial, ignored);
        // Another first start may have won the race: its folder is as good.
        if (fs::is_directory(folder, ignored))
            return folder;
        error = "cannot make " + folder.string() + " from " + demo.string() + ": " + code.message();
        return {};
    }
    return folder;
}

} // namespace installed
