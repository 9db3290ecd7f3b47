// The profile reader on arbitrary file text, read once from disk and once
// from a ZIP archive made current.
#include "Archiver.h"
#include "CurrentArchive.h"
#include "MemoryFile.h"
#include "NYX2DProfileLoader.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <zip.h>

namespace {

// A ZIP archive holding `data` as its one script, built in memory; empty
// when libzip refuses.
std::string ZipBytes(const std::uint8_t* data, std::size_t size) {
    // An empty, growable buffer source. The archive is written into it and then read back as plain
    // bytes.
    zip_source_t* archive = zip_source_buffer_create(nullptr, 0, 0, nullptr);
    zip_t* zip = archive ? zip_open_from_source(archive, ZIP_TRUNCATE, nullptr) : nullptr;
    if (!zip) {
        zip_source_free(archive);
        return {};
    }
    // The extra reference keeps the source alive after zip_close or zip_discard, so the finished
    // archive can still be read.
    zip_source_keep(archive); // zip_close would free it with the archive
    zip_source_t* entry = zip_source_buffer(zip, data, size, 0);
    if (!entry || zip_file_add(zip, "Scripts/Fuzz.INI", entry, 0) < 0 || zip_close(zip) != 0) {
        zip_source_free(entry);
        zip_discard(zip);
        zip_source_free(archive);
        return {};
    }
    std::string bytes;
    zip_stat_t stat;
    // After zip_close the source holds the whole archive. Its size comes from stat, and it is read
    // in a single call; a short read leaves the result empty.
    if (zip_source_stat(archive, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
        zip_source_open(archive) == 0) {
        bytes.resize(stat.size);
        if (zip_source_read(archive, bytes.data(), stat.size) !=
            static_cast<zip_int64_t>(stat.size))
            bytes.clear();
        zip_source_close(archive);
    }
    zip_source_free(archive);
    return bytes;
}

void Check(bool condition) {
    if (!condition)
        std::abort();
}

void Exercise(NYX2DProfileLoader& reader, const char* file) {
    char buffer[16];
    // Known section and key names, an empty one and a one-letter one, each pair read as a string
    // into a buffer, as an int and as a std::string.
    for (const char* section : {"Maps", "Stadt0", "MAP1", "", "s"}) {
        for (const char* key : {"Count", "NamenXPos", "MapFile", "", "k"}) {
            // The 16-byte buffer forces truncation of longer values. The returned length must stay
            // below 16, leaving room for the terminator, and must match strlen.
            int length = reader.ReadString(section, key, "default", buffer, sizeof buffer, file);
            Check(length >= 0 && length < static_cast<int>(sizeof buffer));
            Check(std::strlen(buffer) == static_cast<std::size_t>(length));
            reader.ReadInt(section, key, 7, file);
            reader.ReadString(std::string(section), std::string(key), "", file);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An empty path means there is no file for the input, and the disk pass is skipped.
    if (const MemoryFile disk(data, size); !disk.Path().empty()) {
        NYX2DProfileLoader reader;
        Exercise(reader, disk.Path().c_str());
    }
    const std::string zip = ZipBytes(data, size);
    if (const MemoryFile archive(zip.data(), zip.size()); !zip.empty() && !archive.Path().empty()) {
        ArcContainer container = arc_CreateContainerEx("nyx2d", 1);
        Check(arc_AppendArchive(container, archive.Path().c_str()) == 1);
        // The archive is current only while this reader runs. The previous one is put back before
        // the container is released, so the next input starts as this one did.
        ArcContainer previous = SetCurrentArchive(container);
        NYX2DProfileLoader reader;
        // The path differs from the entry name in case and by a leading "./". The checks in
        // Exercise hold whether or not the reader finds the entry.
        Exercise(reader, "./scripts/fuzz.ini"); // relative, not on disk
        SetCurrentArchive(previous);
        arc_ReleaseContainer(container);
    }
    return 0;
}
