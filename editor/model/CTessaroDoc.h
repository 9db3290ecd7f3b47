// The editor's document: one world map with its 40 town slots, the town
// count, the productions and their remaining budgets, and the comment. The
// view and the dialogs change it only through the operations below; every
// change ends with ModelChanged, which marks the document modified and tells
// the observers. Refusals are shown through the Prompter with texts from the
// string table.
#pragma once

#include "MapState.h"
#include "TownDraft.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class Prompter;

// What an import made of a game map file.
enum class GmfImportStatus {
    Imported,
    CannotRead,   // the file could not be opened or read; the map is unchanged
    Damaged,      // a short file or a block that does not decode; the map is unchanged
    TooManyTowns, // more than 40 towns: only the comment was taken
};

struct GmfImportReport {
    GmfImportStatus status = GmfImportStatus::CannotRead;
    std::uint32_t fileTownCount = 0; // N as the file gives it
    int skippedEntries = 0;          // towns with a slot index of 40 or more
};

struct UndoSnapshot {
    int town = 0;
    std::uint8_t type = NoType;
    std::uint8_t picture = kNoPicture;
    std::string name;
    ProductionRow effective{};
    ProductionRow normal{};
    bool valid = false;
};

class CTessaroDoc {
public:
    explicit CTessaroDoc(Prompter& prompter);

    // Queries.
    int GetTownCount() const { return m_map.m_ucTownCount; }
    std::uint16_t GetInSystemCount() const;
    int GetTypeCount(std::uint8_t type) const { return type < 3 ? m_map.m_ucTypeCount[type] : 0; }
    int IsInSystem(int town) const;
    std::string_view GetTownName(int town) const;
    std::uint8_t GetTownType(int town) const;
    std::uint8_t GetTownPicture(int town) const;
    std::uint16_t GetEffectiveCount(int town) const;
    std::uint16_t GetNormalCount(int town) const;
    bool Produces(int town, int good, ProductionKind kind) const;
    std::uint8_t GetBudgetLeft(int good, ProductionKind kind) const;
    std::uint16_t GetAssignedTotal() const;
    std::uint16_t GetProductionTotal() const;
    // 1: towns missing, 2: productions left to hand out, 0: ready to export.
    int GetExportState() const;
    bool CanUndo() const { return m_undo.valid; }
    std::string_view GetComment() const { return CommentText(m_map); }
    std::int32_t GetCountValue() const { return m_map.m_nCountValue; }
    const MapState& State() const { return m_map; }

    // Changing operations.
    void ResetMap();
    void SetTownCount(int count, bool force);
    void RecomputeBudgets();
    void PlaceTown(int town);
    void UnplaceTown(int town);
    void RemoveTown(int town);
    AddProductionResult AddProduction(int town, int good, ProductionKind kind);
    void RemoveProduction(int town, int good, ProductionKind kind);
    void CommitTown(int town, std::string_view name, std::uint8_t type, std::uint8_t picture,
                    const TownDraft& edited);
    void SetTownName(int town, std::string_view name);
    // A plain store for a town outside the system; false (and nothing
    // changes) for a town in it, whose type moves only by CommitTown or Undo.
    bool SetTownType(int town, std::uint8_t type);
    void SetTownPicture(int town, std::uint8_t picture);
    void SetComment(std::string_view text);
    void SaveUndoSnapshot(int town);
    void Undo();
    const UndoSnapshot& GetUndoSnapshot() const { return m_undo; }

    // The editor's own file (.tsd). Loading replaces the map; false for a file
    // that cannot be read or is damaged, and then the map, the path and the
    // modified state are as before. Saving replaces the file only after a
    // complete write.
    bool LoadDocument(std::span<const std::uint8_t> bytes);
    bool LoadDocument(const std::filesystem::path& file);
    std::vector<std::uint8_t> SaveDocument() const;
    bool SaveDocument(const std::filesystem::path& file) const;

    // The game map file (.gmf).
    GmfImportReport ImportGameMap(std::span<const std::uint8_t> bytes);
    GmfImportReport ImportGameMap(const std::filesystem::path& file);
    // The frame's check before an export: for an incomplete map shows why
    // (towns missing before productions left) and answers false.
    bool CheckExportable();
    // The frame's notice after a written export: "<text>\n\n<file line>"
    // with the full path put into the file line's "%s".
    void ShowExportedNotice(const std::filesystem::path& file);
    // The compressed block of a complete map; empty when the export state is
    // not 0.
    std::vector<std::uint8_t> ExportGameMap();
    // Writes the file; false when the map is incomplete or the file cannot be
    // written (then the document's message is shown and nothing is replaced).
    bool ExportGameMap(const std::filesystem::path& file);

    // Framework side of the document: modified flag, title and path.
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    const std::string& GetTitle() const { return m_title; }
    const std::filesystem::path& GetPathName() const { return m_path; }
    void SetPathName(const std::filesystem::path& path);

    // Observers of ModelChanged; the handle removes the observer again.
    int AddObserver(std::function<void()> observer);
    void RemoveObserver(int handle);
    // Marks the document modified and tells every observer.
    void ModelChanged();

    // Used by the random distribution, which works on the map directly.
    MapState& MutableState() { return m_map; }
    Prompter& GetPrompter() { return m_prompter; }

private:
    bool UndoPlacementAllowed();
    void RestoreProductions(const UndoSnapshot& snapshot);

    MapState m_map;
    Prompter& m_prompter;
    UndoSnapshot m_undo;
    bool m_modified = false;
    std::string m_title;
    std::filesystem::path m_path;
    std::vector<std::pair<int, std::function<void()>>> m_observers;
    int m_nextObserver = 1;
};
