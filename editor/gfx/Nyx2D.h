#pragma once

// The 2D start-up layer: the graphics settings, bringing the graphics
// library up and down, the current 2D archive, and the report channel.

#include "Archiver.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class Prompter;

struct GraphicsSettings {
    std::string libraryFile = "ddraw_dll.dll"; // "DLL" in gl.cfg
    bool fullScreen = false, forceRedraw = false, useFlip = false;
    int width = 800, height = 600; // "Size" in [NYX] of game.ini
    int colourDepth = 32;          // "ColDepth" in [NYX] of game.ini
    int savedScreenSaver = -1;     // -1: unknown
    int savedPowerOff = -1;
};

// Reads the settings from baseDir + "gl.cfg" and baseDir + "game.ini",
// saves the system's screen-saver and power-off states and probes the
// library (started and released again).
bool nyx2d_Init(const std::string& baseDir, GraphicsSettings& settings);
// Loads and starts the library named in the settings.
bool nyx2d_InitHardware(GraphicsSettings& settings);
// Restores the saved system states and releases the library.
void nyx2d_Shutdown();
bool nyx2d_IsInitialised();

void nyx2d_Open2DArchive(const char* fileName);
void nyx2d_Close2DArchive();
void nyx2d_Set2DArchiveHandle(ArcContainer archive);
void nyx2d_SetPreviousArchive();
ArcContainer nyx2d_Get2DArchiveHandle();

// The key search of gl.cfg and game.ini: the token after the first token
// equal to `key` (ignoring case) on a line; nullopt when no line has one.
std::optional<std::string> SearchSettingsKey(std::string_view text, std::string_view key);

// The screen saver and power-off settings of the desktop. Where there is no
// way to query them, queries answer -1 and nothing is changed.
class SystemPowerSettings {
public:
    virtual ~SystemPowerSettings() = default;
    virtual int ScreenSaverActive() = 0;
    virtual int PowerOffActive() = 0;
    virtual void SetScreenSaverActive(int active) = 0;
    virtual void SetPowerOffActive(int active) = 0;
};
void SetSystemPowerSettings(SystemPowerSettings* settings); // null: none available

// The report channel: a report is shown as a message box when the level is
// above 3 and traced when it is above 1 (so both from level 4 on); below 2
// it is dropped. The editor runs at level 0.
void Nyx2DSetReportLevel(int level);
int Nyx2DReportLevel();
void Nyx2DSetReportPrompter(Prompter* prompter);
// Where traces and debug assertions go (none by default).
void Nyx2DSetTraceSink(std::function<void(const std::string&)> sink);
void Nyx2DReport(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Nyx2DTrace(const std::string& text);
// A programming error: traced, then the program goes on.
void Nyx2DAssert(const char* expression);
