// The profile reader on arbitrary file text, read once from disk and once
// from a ZIP archive made current.
#include "Archiver.h"
#include "CurrentArchive.h"
#include "NYX2DProfileLoader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <zip.h>

namespace {

std::filesystem::path g_dir;

void RemoveDir() {
    std::error_code error;
    std::filesystem::remove_all(g_dir, error);
}

bool WriteFile(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out)
        return false;
    bool ok = std::fwrite(data, 1, size, out) == size;
    return std::fclose(out) == 0 && ok;
}

bool WriteZip(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
    int error = 0;
    zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    zip_source_t* source = zip_source_buffer(zip, data, size, 0);
    if (!source || zip_file_add(zip, "Scripts/Fuzz.INI", source, 0) < 0) {
        zip_source_free(source);
        zip_discard(zip);
        return false;
    }
    return zip_close(zip) == 0;
}

void Check(bool condition) {
    if (!condition)
        std::abort();
}

void Exercise(NYX2DProfileLoader& reader, const char* file) {
    char buffer[16];
    for (const char* section : {"Maps", "Stadt0", "MAP1", "", "s"}) {
        for (const char* key : {"Count", "NamenXPos", "MapFile", "", "k"}) {
            int length = reader.ReadString(section, key, "default", buffer, sizeof buffer, file);
            Check(length >= 0 && length < static_cast<int>(sizeof buffer));
            Check(std::strlen(buffer) == static_cast<std::size_t>(length));
            reader.ReadInt(section, key, 7, file);
            reader.ReadString(std::string(section), std::string(key), "", file);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/fuzz_editor_profile.XXXXXX";
    if (!mkdtemp(pattern))
        std::abort();
    g_dir = pattern;
    std::atexit(RemoveDir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path disk = g_dir / "fuzz.ini";
    if (WriteFile(disk, data, size)) {
        NYX2DProfileLoader reader;
        Exercise(reader, disk.c_str());
    }
    const std::filesystem::path archive = g_dir / "fuzz.cpr";
    if (WriteZip(archive, data, size)) {
        ArcContainer container = arc_CreateContainerEx("nyx2d", 1);
        Check(arc_AppendArchive(container, archive.c_str()) == 1);
        ArcContainer previous = SetCurrentArchive(container);
        NYX2DProfileLoader reader;
        Exercise(reader, "./scripts/fuzz.ini"); // relative, not on disk
        SetCurrentArchive(previous);
        arc_ReleaseContainer(container);
    }
    return 0;
}
