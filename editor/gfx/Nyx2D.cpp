/*
 * Brings the graphics library up and down around the editor's settings files. nyx2d_Init reads
 * gl.cfg and game.ini into GraphicsSettings, records the desktop's power states and probes a
 * start. nyx2d_InitHardware does the real start, which nyx2d_Shutdown undoes. Shared globals track
 * whether the library is started, which archive it used before the last switch, and where reports
 * and traces go. Archive operations refuse to act while the library is not started.
 */
#include "Nyx2D.h"

#include "CurrentArchive.h"
#include "DynamicLibrary.h"
#include "NyxBinding.h"
#include "ProfileSection.h"
#include "Prompter.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

bool g_initialised = false;
// Holds the archive the library had before the last switch; nyx2d_SetPreviousArchive swaps it with
// the current one.
ArcContainer g_previousArchive = nullptr;
int g_reportLevel = 0;
Prompter* g_reportPrompter = nullptr;
std::function<void(const std::string&)> g_traceSink;
SystemPowerSettings* g_power = nullptr;
// The system states found at start-up, put back at shut-down.
int g_savedScreenSaver = -1;
int g_savedPowerOff = -1;

// SearchSettingsKey cuts lines longer than this into pieces of this length.
constexpr std::size_t kMaxSettingsLine = 4095;

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The whole file is read into memory. A file that cannot be opened gives nullopt, as does a
// missing key.
std::optional<std::string> SearchFile(const std::string& file, std::string_view key) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return SearchSettingsKey(text.str(), key);
}

// A flag: a leading decimal integer decides (non-zero sets it); otherwise
// "ja", "yes", "on" and "true" set it.
bool FlagValue(const std::string& value) {
    char* end = nullptr;
    // For example, "12abc" sets the flag, "0" clears it, "Yes" sets it and "maybe" clears it.
    long number = std::strtol(value.c_str(), &end, 10);
    if (end != value.c_str())
        return number != 0;
    std::string word = Lower(value);
    return word == "ja" || word == "yes" || word == "on" || word == "true";
}

void ReadFlag(const std::string& file, const char* key, bool& flag) {
    // A key absent from the file leaves the flag at its earlier value.
    if (auto value = SearchFile(file, key))
        flag = FlagValue(*value);
}

void SwitchPowerSavingOff() {
    if (!g_power)
        return;
    g_power->SetScreenSaverActive(0);
    g_power->SetPowerOffActive(0);
}

void Release() {
    nyx_CleanUp();
    nyx_UnloadDll();
    g_initialised = false;
}

bool ArchiveOperationAllowed(const char* operation) {
    // The report names the blocked operation, and the caller returns without touching the archive.
    if (g_initialised)
        return true;
    Nyx2DReport("ERROR --- %s/%d: NYX DLL nicht geladen in %s.\n", __FILE__, __LINE__, operation);
    return false;
}

} // namespace

std::optional<std::string> SearchSettingsKey(std::string_view text, std::string_view key) {
    std::string wanted = Lower(key);
    std::size_t start = 0;
    while (start < text.size()) {
        // A line with its line feed; a longer one is read on in pieces of
        // the line length, each a line of its own, as a line reader with a
        // fixed buffer does.
        std::size_t end = text.find('\n', start);
        // For example, a 5000-byte line gives a first piece that ends after 4095 bytes; the
        // remaining 905 bytes and the line feed are then searched as a line of their own.
        std::size_t stop = end == std::string_view::npos ? text.size() : end + 1;
        stop = std::min(stop, start + kMaxSettingsLine);
        std::string_view line = text.substr(start, stop - start);
        start = stop;
        std::vector<std::string_view> tokens;
        std::size_t i = 0;
        while (i < line.size()) {
            // Spaces, tabs, '=', CR and LF all separate tokens, so "DLL = libnyx.so" gives the
            // tokens DLL and libnyx.so.
            std::size_t tokenEnd = line.find_first_of(" \t=\r\n", i);
            if (tokenEnd == std::string_view::npos)
                tokenEnd = line.size();
            if (tokenEnd > i)
                tokens.push_back(line.substr(i, tokenEnd - i));
            i = tokenEnd + 1;
        }
        // A key that is the last token on its line has no value and is passed over. The first
        // match in the text wins.
        for (std::size_t t = 0; t + 1 < tokens.size(); ++t)
            if (Lower(tokens[t]) == wanted)
                return std::string(tokens[t + 1]);
    }
    return std::nullopt;
}

bool nyx2d_Init(const std::string& baseDir, GraphicsSettings& settings) {
    if (auto library = SearchFile(baseDir + "gl.cfg", "DLL"))
        settings.libraryFile = *library;
    std::string gameIni = baseDir + "game.ini";
    ReadFlag(gameIni, "FullScreen", settings.fullScreen);
    ReadFlag(gameIni, "ForceRedraw", settings.forceRedraw);
    ReadFlag(gameIni, "UseFlip", settings.useFlip);
    if (auto nyx = ReadProfileSection(gameIni, "NYX")) {
        auto size = nyx->find("size");
        int width = 0, height = 0;
        // Both numbers of the size must parse, or neither is taken: "1024 768" sets 1024 × 768,
        // while "1024" alone changes nothing.
        if (size != nyx->end() &&
            std::sscanf(size->second.c_str(), "%i %i", &width, &height) == 2) {
            settings.width = width;
            settings.height = height;
        }
        auto depth = nyx->find("coldepth");
        if (depth != nyx->end())
            settings.colourDepth =
                static_cast<int>(std::strtol(depth->second.c_str(), nullptr, 10));
    }
    // Without power settings both saved states stay -1, which nyx2d_Shutdown treats as nothing to
    // restore.
    settings.savedScreenSaver = g_savedScreenSaver = g_power ? g_power->ScreenSaverActive() : -1;
    settings.savedPowerOff = g_savedPowerOff = g_power ? g_power->PowerOffActive() : -1;
    // The probe starts the library fully and releases it on success; a failed start has already
    // unloaded it. Either way, nothing is loaded after nyx2d_Init.
    bool probe = nyx2d_InitHardware(settings);
    if (probe)
        Release();
    return probe;
}

bool nyx2d_InitHardware(GraphicsSettings& settings) {
    // A second start first releases the running library, so the load below begins from nothing.
    if (g_initialised) {
        Nyx2DAssert("!g_initialised");
        Release();
    }
    if (!nyx_LoadDll(settings.libraryFile.c_str())) {
        char trace[1024];
        std::snprintf(trace, sizeof trace, "Fehler in Datei %s Zeile %d:\n %s", __FILE__, __LINE__,
                      DynamicLibrary::LastError().c_str());
        Nyx2DTrace(trace);
        Nyx2DReport("ERROR --- %s/%d: Konnte NYX DLL nicht laden (nyx_LoadDll). Filename falsch? "
                    "\"%s\".\n",
                    __FILE__, __LINE__, settings.libraryFile.c_str());
    } else if (nyx_InitHardware() == 0) {
        Nyx2DReport("ERROR --- %s/%d: Konnte DLL nicht initialisieren (nyx_InitHardware).\n",
                    __FILE__, __LINE__);
        nyx_CleanUp();
        nyx_UnloadDll();
    } else {
        g_initialised = true;
    }
    // Power saving is switched off after the attempt, whether it succeeded or not.
    SwitchPowerSavingOff();
    return g_initialised;
}

void nyx2d_Shutdown() {
    if (!g_initialised)
        return;
    // Only states read at start-up are put back; -1 means unknown.
    if (g_power && g_savedScreenSaver != -1)
        g_power->SetScreenSaverActive(g_savedScreenSaver);
    if (g_power && g_savedPowerOff != -1)
        g_power->SetPowerOffActive(g_savedPowerOff);
    Release();
}

bool nyx2d_IsInitialised() {
    return g_initialised;
}

void nyx2d_Set2DArchiveHandle(ArcContainer archive) {
    if (!ArchiveOperationAllowed("nyx2d_Set2DArchiveHandle"))
        return;
    // The library returns the archive it held, which is kept as the previous one for
    // nyx2d_SetPreviousArchive.
    g_previousArchive = static_cast<ArcContainer>(nyx_SetArchive(archive));
    SetCurrentArchive(archive);
}

void nyx2d_SetPreviousArchive() {
    if (!ArchiveOperationAllowed("nyx2d_SetPreviousArchive"))
        return;
    // Switching back also records the archive being left, so two calls in a row toggle between the
    // same two archives.
    ArcContainer current = g_previousArchive;
    SetCurrentArchive(current);
    g_previousArchive = static_cast<ArcContainer>(nyx_SetArchive(current));
}

ArcContainer nyx2d_Get2DArchiveHandle() {
    return GetCurrentArchive();
}

void nyx2d_Open2DArchive(const char* fileName) {
    if (!ArchiveOperationAllowed("nyx2d_Open2DArchive"))
        return;
    ArcContainer container = arc_CreateContainerEx("nyx2d", 1);
    // If no container can be made, the current archive stays as it was.
    if (!container)
        return;
    arc_AppendArchive(container, fileName);
    nyx2d_Set2DArchiveHandle(container);
}

void nyx2d_Close2DArchive() {
    ArcContainer current = GetCurrentArchive();
    if (!current)
        return;
    // The container is released only after the switch back, so the library no longer uses it when
    // it is freed.
    nyx2d_SetPreviousArchive();
    // Without the library nothing changed places: the container is still
    // current and must not be released under its readers.
    if (GetCurrentArchive() == current)
        return;
    arc_ReleaseContainer(current);
}

void SetSystemPowerSettings(SystemPowerSettings* settings) {
    g_power = settings;
}

void Nyx2DSetReportLevel(int level) {
    g_reportLevel = level;
}
int Nyx2DReportLevel() {
    return g_reportLevel;
}
void Nyx2DSetReportPrompter(Prompter* prompter) {
    g_reportPrompter = prompter;
}
void Nyx2DSetTraceSink(std::function<void(const std::string&)> sink) {
    g_traceSink = std::move(sink);
}

void Nyx2DTrace(const std::string& text) {
    if (g_traceSink)
        g_traceSink(text);
}

void Nyx2DReport(const char* format, ...) {
    char text[2048];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts longer reports to 2047 characters.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (g_reportLevel > 3 && g_reportPrompter)
        g_reportPrompter->Message(text, "NYX2D", Prompter::Icon::Error);
    if (g_reportLevel > 1)
        Nyx2DTrace(text);
}

void Nyx2DAssert(const char* expression) {
    Nyx2DTrace(std::string("Assertion: ") + expression);
}
