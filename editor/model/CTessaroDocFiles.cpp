// CTessaroDoc's files: the editor's own file and the game map file.
#include "CTessaroDoc.h"
#include "CodePage.h"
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

// The texts come from the strings file, so they are no printf format: only
// the first "%s" takes the argument and "%%" stands for "%"; any other "%"
// is shown as it is.
std::string FormatOneString(std::string_view format, std::string_view argument) {
    std::string out;
    bool used = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char next = i + 1 < format.size() ? format[i + 1] : '\0';
        if (format[i] == '%' && next == '%') {
            out += '%';
            ++i;
        } else if (format[i] == '%' && next == 's' && !used) {
            out += argument;
            used = true;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

} // namespace

// A file is read into a map of its own, which replaces the open one only
// when the whole file was read: a damaged file must not leave a half-read
// map under the name of the file that was open before.
bool CTessaroDoc::LoadDocument(std::span<const std::uint8_t> bytes) {
    MapState read;
    if (!ReadTsd(bytes, read))
        return false;
    m_map = std::move(read);
    m_undo.valid = false;
    ModelChanged();
    m_modified = false;
    return true;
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

// As with the editor's own file, a game map that cannot be read or decoded
// changes nothing: the open map, its path and its modified state stay.
GmfImportReport CTessaroDoc::ImportGameMap(std::span<const std::uint8_t> bytes) {
    MapState read;
    const GmfImportReport report = ReadGameMap(bytes, read);
    if (report.status == GmfImportStatus::Damaged)
        return report;
    m_map = std::move(read);
    m_undo.valid = false;
    ModelChanged();
    return report;
}

GmfImportReport CTessaroDoc::ImportGameMap(const std::filesystem::path& file) {
    const auto bytes = ReadWholeFile(file, kGmfSizeLimit);
    if (!bytes)
        return GmfImportReport{};
    const GmfImportReport report = ImportGameMap(*bytes);
    if (report.status != GmfImportStatus::Damaged)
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

void CTessaroDoc::ShowExportedNotice(const std::filesystem::path& file) {
    std::string format(EditorString("g_mainFrmMes", 0));
    format += "\n\n";
    format += EditorString("g_mainFrmMes", 1);
    // The prompter takes texts in the editor's code page, the path included.
    const std::string path = Utf8ToCodePage(file.string(), static_cast<unsigned>(g_CodePageApp));
    m_prompter.Message(FormatOneString(format, path), EditorString("g_mainFrmMes", 2),
                       Prompter::Icon::Information);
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
