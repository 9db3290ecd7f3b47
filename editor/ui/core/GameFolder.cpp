/*
 * Checks a candidate game folder in two ways. strings.dat must be a regular file, and the archive
 * named by GameArchiveName must append to a throwaway container, which is released afterwards. The
 * names of whatever failed are returned.
 */
#include "GameFolder.h"

#include "Archiver.h"
#include "EditorStrings.h"

#include <system_error>

std::vector<std::string> MissingGameData(const std::filesystem::path& folder) {
    std::vector<std::string> missing;
    const std::filesystem::path strings = folder / "strings.dat";
    std::error_code error;
    if (!std::filesystem::is_regular_file(strings, error))
        missing.push_back("strings.dat");
    const std::string archive = GameArchiveName(folder);
    const ArcContainer probe = arc_CreateContainerEx("game folder check", 0);
    if (!arc_AppendArchive(probe, (folder / archive).c_str()))
        missing.push_back(archive);
    arc_ReleaseContainer(probe);
    return missing;
}
