#include "DataFolder.h"

#include "CurrentArchive.h"
#include "EditorStrings.h"

#include <system_error>

namespace {

std::filesystem::path ExecutableFolder() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path(error) : exe.parent_path();
}

} // namespace

DataFolder::~DataFolder() {
    if (m_archive) {
        SetCurrentArchive(nullptr);
        arc_ReleaseContainer(m_archive);
    }
}

bool DataFolder::Open(const std::optional<std::string>& dir, std::string& error) {
    std::error_code failure;
    if (dir) {
        std::filesystem::current_path(*dir, failure);
        if (failure) {
            error = "cannot use data folder " + *dir + ": " + failure.message();
            return false;
        }
        m_path = std::filesystem::current_path();
    } else {
        m_path = ExecutableFolder();
    }
    const std::filesystem::path strings = m_path / "strings.dat";
    LoadEditorStrings(strings);
    // A missing archive is not an error: the tables may lie on disk, and the
    // editor goes on silently as well.
    const std::string archiveName = ReadEditorStringsKey(strings, "g_archiveName", "vdarch0.cpr");
    m_archive = arc_CreateContainerEx("nyx2d", 1);
    arc_AppendArchive(m_archive, (m_path / archiveName).c_str());
    SetCurrentArchive(m_archive);
    m_records = ReadTownRecords();
    return true;
}
