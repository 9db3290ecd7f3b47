#include "DataFolder.h"

#include "CurrentArchive.h"
#include "EditorStrings.h"
#include "InstalledData.h"

#include <algorithm>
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
        // Installed, the editor's rule: the remembered game folder, else the
        // user's copy of the demo data; never the tool's bin/ folder.
        m_path = installed::EnterToolDataFolder(ExecutableFolder(), "tessaro", TX_VERSION, error);
        if (m_path.empty())
            return false;
    }
    const std::filesystem::path strings = m_path / "strings.dat";
    LoadEditorStrings(strings);
    // A missing archive is not an error: the tables may lie on disk, and the
    // editor goes on silently as well.
    m_archiveName = GameArchiveName(m_path);
    m_archive = arc_CreateContainerEx("nyx2d", 1);
    if (std::filesystem::is_regular_file(strings, failure))
        m_found |= kStrings;
    if (arc_AppendArchive(m_archive, (m_path / m_archiveName).c_str()))
        m_found |= kArchive;
    SetCurrentArchive(m_archive);
    m_records = ReadTownRecords();
    // A town table that was found places every symbol somewhere.
    if (std::any_of(m_records.begin(), m_records.end(),
                    [](const TownRecord& r) { return r.symbolX != 0 || r.symbolY != 0; }))
        m_found |= kTowns;
    return true;
}

std::string DataFolder::Missing(unsigned needs) const {
    std::string missing;
    auto add = [&](unsigned need, const std::string& what) {
        if ((needs & need) && !(m_found & need))
            missing += (missing.empty() ? "" : ", ") + what;
    };
    add(kStrings, "the string table strings.dat");
    add(kArchive, "the game archive " + m_archiveName);
    add(kTowns, "the town table scripts/StadtDaten.ini");
    if (missing.empty())
        return missing;
    return "no game data in " + m_path.string() + " (" + missing +
           " missing); use --data DIR to name the game's data folder";
}
