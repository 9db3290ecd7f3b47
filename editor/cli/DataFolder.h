// The game data the tool works on, set up the way the editor's frame sets it
// up: the string table, the game archive made current, the town records.
#pragma once

#include "Archiver.h"
#include "TownTables.h"

#include <filesystem>
#include <optional>
#include <string>

class DataFolder {
public:
    DataFolder() = default;
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    // `dir` given: it becomes the data folder and the working directory.
    // Otherwise an installed tool takes the editor's folder (the remembered
    // one, else the user's copy of the demo data) as data folder and working
    // directory; in a build tree the data folder is the executable's folder
    // and the working directory stays. False (with a reason) when the folder
    // cannot be entered or made.
    bool Open(const std::optional<std::string>& dir, std::string& error);

    // Parts of the game data a command may need.
    enum Need : unsigned { kStrings = 1, kArchive = 2, kTowns = 4 };
    // Empty when every part of `needs` was found; otherwise the one line
    // that names what is missing, the folder looked in and --data.
    std::string Missing(unsigned needs) const;

    const std::filesystem::path& Path() const { return m_path; }
    const TownRecords& Records() const { return m_records; }

private:
    std::filesystem::path m_path;
    ArcContainer m_archive = nullptr;
    TownRecords m_records{};
    std::string m_archiveName;
    unsigned m_found = 0;
};
