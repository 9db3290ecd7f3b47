// CTessaroDoc's files: the editor's own file and the game map file.
#include "CTessaroDoc.h"
#include "EditorStrings.h"
#include "GmfLayout.h"
#include "GmfReader.h"
#include "GmfWriter.h"
#include "Prompter.h"
#include "SafeFile.h"
#include "TsdLayout.h"
#include "TsdReader.h"
#include "TsdWriter.h"
#include "TurboCrTamsk.h"

namespace {

// "Karte.gmf" becomes "Karte.tsd": the last three characters are replaced,
// so a later plain save writes an editor file beside the game map.
std::filesystem::path WithTsdEnding(const std::filesystem::path& path) {
    std::string text = path.string();
    text.replace(text.size() >= 3 ? text.size() - 3 : 0, 3, "tsd");
    return text;
}

} // namespace

bool CTessaroDoc::LoadDocument(std::span<const std::uint8_t> bytes) {
    const bool ok = ReadTsd(bytes, m_map);
    m_undo.valid = false;
    ModelChanged();
    m_modified = false;
    return ok;
}

bool CTessaroDoc::LoadDocument(const std::filesystem::path& file) {
    const auto bytes = ReadWholeFile(file, kTsdFileLimit);
    if (!bytes)
        return false;
    if (!LoadDocument(*bytes))
        return false;
    SetPathName(file);
    return true;
}

std::vector<std::uint8_t> CTessaroDoc::SaveDocument() const {
    return WriteTsd(m_map);
}

bool CTessaroDoc::SaveDocument(const std::filesystem::path& file) const {
    return WriteFileReplacing(file, SaveDocument());
}

GmfImportReport CTessaroDoc::ImportGameMap(std::span<const std::uint8_t> bytes) {
    const GmfImportReport report = ReadGameMap(bytes, m_map);
    m_undo.valid = false;
    ModelChanged();
    return report;
}

GmfImportReport CTessaroDoc::ImportGameMap(const std::filesystem::path& file) {
    ResetMap();
    m_undo.valid = false;
    const auto bytes = ReadWholeFile(file, kGmfSizeLimit);
    if (!bytes) {
        ModelChanged();
        m_modified = false;
        return GmfImportReport{};
    }
    const GmfImportReport report = ImportGameMap(*bytes);
    if (report.status == GmfImportStatus::Damaged) {
        m_modified = false;
        return report;
    }
    SetPathName(WithTsdEnding(file));
    return report;
}

bool CTessaroDoc::CheckExportable() {
    const int state = GetExportState();
    if (state == 0)
        return true;
    const int text = state == 1 ? 3 : 5;
    m_prompter.Message(EditorString("g_mainFrmMes", text), EditorString("g_mainFrmMes", text + 1),
                       Prompter::Icon::Exclamation);
    return false;
}

std::vector<std::uint8_t> CTessaroDoc::ExportGameMap() {
    if (GetExportState() != 0)
        return {};
    return CTurboCr::Compress(WriteGameMapContent(m_map));
}

bool CTessaroDoc::ExportGameMap(const std::filesystem::path& file) {
    const std::vector<std::uint8_t> block = ExportGameMap();
    if (block.empty())
        return false;
    if (WriteFileReplacing(file, block))
        return true;
    m_prompter.Message(EditorString("g_kartEditDocMess"), EditorString("g_toptitle"),
                       Prompter::Icon::Exclamation);
    return false;
}
