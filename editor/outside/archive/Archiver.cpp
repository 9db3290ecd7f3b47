// The archive library over ZIP files (libzip). A container is a list of
// opened archives plus one index from the normalised file name to the entry
// that serves it.
#include "Archiver.h"

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include <zip.h>

namespace {

// One opened ZIP file. libzip handles are not thread-safe, so every use goes
// through the lock; open files share ownership, so releasing the container
// does not pull an archive from under a file that is still being read.
struct Archive {
    std::mutex lock;
    zip_t* zip = nullptr;
    std::string identity; // canonical path, to refuse a second append

    ~Archive() {
        if (zip)
            zip_discard(zip);
    }
};

struct Entry {
    std::shared_ptr<Archive> archive;
    zip_uint64_t index = 0;
};

// Lower-case ASCII, '/' as separator, no leading "./" or separators, so
// "Scripts\\StadtBild.INI" and "./scripts/stadtbild.ini" are one name.
std::string NormaliseName(const char* name) {
    std::string out;
    for (const char* p = name; *p; ++p) {
        char c = *p == '\\' ? '/' : *p;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        out += c;
    }
    for (;;) {
        if (out.starts_with("./"))
            out.erase(0, 2);
        else if (out.starts_with("/"))
            out.erase(0, 1);
        else
            break;
    }
    return out;
}

std::string Identity(const char* file) {
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(file, error);
    return error ? std::string(file) : canonical.string();
}

} // namespace

struct ArcContainerObject {
    std::mutex lock;
    std::string name;
    std::vector<std::shared_ptr<Archive>> archives;
    std::map<std::string, Entry> entries;
};

struct ArcFileObject {
    std::shared_ptr<Archive> archive;
    zip_file_t* file = nullptr;
    int64_t length = 0;

    ~ArcFileObject() {
        if (file) {
            std::lock_guard guard(archive->lock);
            zip_fclose(file);
        }
    }
};

extern "C" {

ArcContainer arc_CreateContainerEx(const char* name, int /*flags*/) {
    if (!name)
        return nullptr;
    auto container = std::make_unique<ArcContainerObject>();
    container->name = name;
    return container.release();
}

int arc_AppendArchive(ArcContainer container, const char* archiveFile) {
    if (!container || !archiveFile)
        return 0;
    std::lock_guard guard(container->lock);
    std::string identity = Identity(archiveFile);
    for (const auto& held : container->archives)
        if (held->identity == identity)
            return 0;
    int error = 0;
    zip_t* zip = zip_open(archiveFile, ZIP_RDONLY, &error);
    if (!zip)
        return 0;
    auto archive = std::make_shared<Archive>();
    archive->zip = zip;
    archive->identity = identity;
    zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* entryName = zip_get_name(zip, static_cast<zip_uint64_t>(i), 0);
        if (!entryName || !*entryName || entryName[std::strlen(entryName) - 1] == '/')
            continue;
        container->entries[NormaliseName(entryName)] = {archive, static_cast<zip_uint64_t>(i)};
    }
    container->archives.push_back(std::move(archive));
    return 1;
}

void arc_ReleaseContainer(ArcContainer container) {
    std::unique_ptr<ArcContainerObject> owned(container);
}

ArcFile arc_CreateFile(ArcContainer container, const char* fileName) {
    if (!container || !fileName)
        return nullptr;
    Entry entry;
    {
        std::lock_guard guard(container->lock);
        auto it = container->entries.find(NormaliseName(fileName));
        if (it == container->entries.end())
            return nullptr;
        entry = it->second;
    }
    std::lock_guard guard(entry.archive->lock);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(entry.archive->zip, entry.index, 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE) || stat.size > static_cast<zip_uint64_t>(INT64_MAX))
        return nullptr;
    zip_file_t* file = zip_fopen_index(entry.archive->zip, entry.index, 0);
    if (!file)
        return nullptr;
    auto object = std::make_unique<ArcFileObject>();
    object->archive = entry.archive;
    object->file = file;
    object->length = static_cast<int64_t>(stat.size);
    return object.release();
}

int64_t arc_FileLength(ArcFile file) {
    return file ? file->length : -1;
}

int64_t arc_Read(ArcFile file, void* buffer, int64_t count) {
    if (!file || count < 0 || (!buffer && count > 0))
        return -1;
    std::lock_guard guard(file->archive->lock);
    int64_t done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < count) {
        zip_int64_t n = zip_fread(file->file, out + done, static_cast<zip_uint64_t>(count - done));
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

void arc_ReleaseFile(ArcFile file) {
    std::unique_ptr<ArcFileObject> owned(file);
}

void* cpr_OpenArchiveRO(const char* /*archiveFile*/) {
    return nullptr;
}

ArcFile arc_CreateMemMapped(ArcContainer /*container*/, const char* /*fileName*/) {
    return nullptr;
}

} // extern "C"
