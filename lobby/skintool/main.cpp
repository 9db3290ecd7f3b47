// morvex-skin: shows skin authors what the lobby will make of their work.
//
//   morvex-skin render SKIN.skn OUT.png [--fill]
//   morvex-skin picture FILE OUT.png

#include "PictureExport.h"
#include "PngWriter.h"
#include "SampleContent.h"
#include "ToolHost.h"
#include "gfx/CNUVWinGPage.h"
#include "gfx/PictureLoader.h"
#include "gfx/qt/QtTextDrawer.h"
#include "log/Log.h"
#include "platform/LocaleText.h"
#include "platform/installed/InstalledData.h"
#include "skin/Skin.h"
#include "skin/SkinNames.h"

#include <QGuiApplication>
#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The page's size comes from where the lobby takes it.
const std::string kUsage =
    "Usage: morvex-skin [--data DIR] COMMAND ARGS...\n"
    "       morvex-skin --version\n"
    "\n"
    "Commands:\n"
    "  render SKIN.skn OUT.png [--fill]\n"
    "      Loads the skin script SKIN.skn (its pictures and sounds lie beside\n"
    "      it), draws one frame at the size of its \"" +
    std::string(skin_names::kMain) + "\" element (" + std::to_string(skin_names::kPageWidth) +
    " x " + std::to_string(skin_names::kPageHeight) +
    "\n"
    "      without one) and writes it as a PNG picture. With --fill the chat\n"
    "      panes, lists, input line and information panel show sample content.\n"
    "      A skin that cannot be loaded or lacks an element the lobby needs\n"
    "      fails with the loader's messages, as the lobby would refuse to\n"
    "      start; pictures the skin names but that cannot be loaded are\n"
    "      listed as warnings.\n"
    "  picture FILE OUT.png\n"
    "      Loads one picture (.bmp, .gif, .jpg) exactly as a skin loads it and\n"
    "      writes it as an RGBA PNG picture: 15-bit pixels widened to 8 bits\n"
    "      per channel (c << 3 | c >> 2); pixels a GIF's transparent colour\n"
    "      leaves out are fully transparent.\n"
    "\n"
    "Options:\n"
    "  --data DIR   the data folder: \"log.txt\" is written there. Default,\n"
    "               installed: the folder morvex remembers, else\n"
    "               $XDG_DATA_HOME/morvex (~/.local/share/morvex), made from\n"
    "               the demo data when missing; in a build tree the program's\n"
    "               folder. File names on the command line are taken relative\n"
    "               to the folder the program was started in.\n"
    "  --help       this text; COMMAND --help shows the same.\n"
    "  --version    the version.\n"
    "Every option may also be written --option=VALUE.\n"
    "\n"
    "OUT.png may be \"-\" for standard output. An output file is replaced\n"
    "only once the new picture is complete; a symbolic link stays a link\n"
    "and its target is replaced; a device or FIFO is written into.\n"
    "Skin errors are written to \"log.txt\" as the lobby writes them, and to\n"
    "standard error, each line after \"morvex-skin: \".\n"
    "Exit status: 0 done, 1 a file could not be loaded or written, 2 wrong\n"
    "usage.\n";

// Exit status 2 means wrong usage. The hint line points to --help.
int usageError(const char* message) {
    std::fprintf(stderr, "morvex-skin: %s\n(see morvex-skin --help)\n", message);
    return 2;
}

// Exit status 1 means a file could not be loaded or written.
int failure(const std::string& message) {
    std::fprintf(stderr, "morvex-skin: %s\n", message.c_str());
    return 1;
}

// The lines the lobby's log got since it held `from` bytes, without their
// time stamps, in the user's locale.
std::vector<std::string> logLinesSince(std::uintmax_t from) {
    std::vector<std::string> lines;
    // Starts at the byte offset recorded before loading, so only lines added since then are
    // returned. If the log cannot be opened or the seek fails, the result is empty. For example,
    // "[stamp] Element missing" becomes "Element missing".
    std::ifstream log(LogFilePath(), std::ios::binary);
    if (!log || !log.seekg(static_cast<std::streamoff>(from)))
        return lines;
    std::string line;
    while (std::getline(log, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (const auto stamp = line.find("] ");
            !line.empty() && line[0] == '[' && stamp != std::string::npos)
            line.erase(0, stamp + 2);
        lines.push_back(platform::LobbyToLocale(line));
    }
    return lines;
}

// A missing log counts as size 0, so every line written to it later is reported.
std::uintmax_t logSize() {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(LogFilePath(), error);
    return error ? 0 : size;
}

// The extension is compared in lower case, so "SEA.BMP" counts as a picture.
bool isPictureName(const std::string& name) {
    std::string ext = std::filesystem::path(name).extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".bmp" || ext == ".gif" || ext == ".jpg" || ext == ".jpeg";
}

// Every quoted picture name of the script that does not load from the
// skin's folder, once each.
std::vector<std::string> missingPictures(const std::filesystem::path& skinFile) {
    // The script's raw text is scanned for pairs of double quotes; each quoted value is split at
    // ';'. A skin file without a parent path is looked up in ".". The duplicate check only covers
    // names already found missing, so a name that loads is loaded again each time it appears.
    std::ifstream in(skinFile, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string folder =
        skinFile.has_parent_path() ? skinFile.parent_path().string() : std::string(".");
    std::vector<std::string> missing;
    // After a closing quote, the next quote opens a new value, so text between quoted values is
    // never taken as a name.
    for (std::size_t open = text.find('"'); open != std::string::npos;) {
        const std::size_t close = text.find('"', open + 1);
        if (close == std::string::npos)
            break;
        // An animation names its frames in one value, separated by ';'.
        std::istringstream names(text.substr(open + 1, close - open - 1));
        for (std::string name; std::getline(names, name, ';');) {
            if (!isPictureName(name) ||
                std::find(missing.begin(), missing.end(), name) != missing.end())
                continue;
            // A name counts as missing when loadPicture gives nothing or a picture without pixel
            // data.
            auto picture = loadPicture(folder, name);
            if (!picture || !picture->GetData())
                missing.push_back(name);
        }
        open = text.find('"', close + 1);
    }
    return missing;
}

// Order matters here. The page must exist before the skin is built on it. The log size is taken
// before loading, so only this load's messages are echoed. Loader messages and picture warnings
// are printed before any failure return, so a failing skin still shows why.
int render(const std::string& skinPath, const std::string& outPath, bool fill) {
    CNUVWinGPage page;
    ToolHost host(page);
    // The page starts at the default page size that ToolHost holds.
    if (!page.Create(nullptr, host.clientWidth(), host.clientHeight(), skin_names::kPageBits))
        return failure("cannot make a drawing page");
    page.SetTextDrawer(std::make_unique<QtTextDrawer>(page));
    Skin skin(host);
    skin.setTextDrawer(page.GetDC());
    const std::uintmax_t logStart = logSize();
    const bool loaded = skin.loadSkinFile(skinPath);
    // requireElements runs only when loading succeeded.
    const bool complete = loaded && skin.requireElements();
    for (const std::string& line : logLinesSince(logStart))
        std::fprintf(stderr, "morvex-skin: %s\n", line.c_str());
    for (const std::string& name : missingPictures(skinPath))
        std::fprintf(stderr, "morvex-skin: warning: picture %s cannot be loaded\n",
                     platform::LobbyToLocale(name).c_str());
    if (!loaded)
        return failure("cannot load the skin " + skinPath);
    if (!complete)
        return failure("the skin " + skinPath + " lacks an element the lobby needs");
    if (fill)
        fillSampleContent(skin);
    // If the skin set a client size and asked for RecreatePage while loading, ToolHost has already
    // rebuilt the page at that size, and that is the size drawn and exported.
    skin.drawAll(page);
    std::string why;
    if (!writePng(outPath, exportPage(page), why))
        return failure("cannot write " + outPath + ": " + why);
    return 0;
}

// loadPicture takes a folder and a file name, so the path is split. A bare file name uses ".".
int picture(const std::string& file, const std::string& outPath) {
    std::filesystem::path path(file);
    std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
    auto loaded = loadPicture(folder, path.filename().string());
    if (!loaded || !loaded->GetData())
        return failure("cannot load the picture " + file);
    std::string why;
    if (!writePng(outPath, exportPicture(*loaded), why))
        return failure("cannot write " + outPath + ": " + why);
    return 0;
}

// "-" is always accepted. Otherwise the extension must be ".png" in any case, so "OUT.PNG" passes.
bool writablePng(const std::string& path) {
    if (path == "-")
        return true;
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".png";
}

} // namespace

int main(int argc, char** argv) {
    // Takes the character-type locale from the environment; std::tolower below depends on it.
    std::setlocale(LC_CTYPE, "");
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string dataDir;
    std::vector<std::string> rest;
    bool fill = false, help = false;
    // Options may appear before or after the command. --version and option errors end parsing at
    // once, while --help takes effect only once parsing is done.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            help = true;
        } else if (args[i] == "--version") {
            std::printf("morvex-skin %s\n", TX_VERSION);
            return 0;
        } else if (args[i].rfind("--data=", 0) == 0) {
            // substr(7) skips the seven characters of "--data=".
            dataDir = args[i].substr(7);
        } else if (args[i] == "--data") {
            if (i + 1 >= args.size())
                return usageError("--data needs a folder");
            dataDir = args[++i];
        } else if (args[i] == "--fill") {
            fill = true;
        } else if (args[i].size() > 1 && args[i][0] == '-') { // "-" alone is standard output
            return usageError(("unknown option " + args[i]).c_str());
        } else {
            rest.push_back(args[i]);
        }
    }
    // Help is checked before the command, so "render --help" prints the same text and exits 0.
    if (help) {
        std::fputs(kUsage.c_str(), stdout);
        return 0;
    }
    if (rest.empty())
        return usageError("no command given");
    const std::string command = rest[0];
    if (command != "render" && command != "picture")
        return usageError(("unknown command " + command).c_str());
    // The command's two file names are rest[1] and rest[2].
    if (rest.size() != 3)
        return usageError((command + " takes two file names").c_str());
    if (fill && command != "render")
        return usageError("--fill belongs to render");
    if (!writablePng(rest[2]))
        return usageError(("the output " + rest[2] +
                           " must end in .png (or be - for standard "
                           "output)")
                              .c_str());

    std::error_code error;
    // Names are made absolute before the working folder changes to the data folder, so they stay
    // relative to the folder the program was started in.
    std::string first = std::filesystem::absolute(rest[1], error).string();
    std::string out = rest[2] == "-" ? rest[2] : std::filesystem::absolute(rest[2], error).string();
    if (!dataDir.empty()) {
        // The data folder becomes the working folder, and the log goes there too.
        std::filesystem::current_path(dataDir, error);
        if (error)
            return failure("cannot use the data folder " + dataDir);
        SetLogDirectory(std::filesystem::current_path());
    } else {
        // Installed, the lobby's folder rule: never the bin/ folder.
        std::string reason;
        // The executable's folder comes from /proc/self/exe. An empty result carries its reason in
        // `reason`.
        const std::filesystem::path folder = installed::EnterToolDataFolder(
            std::filesystem::canonical("/proc/self/exe", error).parent_path(), "morvex", TX_VERSION,
            reason);
        if (folder.empty())
            return failure(reason);
        SetLogDirectory(folder);
    }
    // Exporting a picture needs no Qt, so it returns before the application object is made.
    if (command == "picture")
        return picture(first, out);

    // Text is drawn with Qt's painter, which needs an application but no screen.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt's own notes (a missing runtime folder and the like) would spoil the
    // one line on standard error that a failure gets.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        // Only fatal messages are printed; all other Qt messages are dropped.
        if (type == QtFatalMsg)
            std::fprintf(stderr, "morvex-skin: %s\n", text.toLocal8Bit().constData());
    });
    // QGuiApplication keeps a reference to argc, so qtArgc must outlive app; both live until main
    // returns. Passing 1 hides the tool's own arguments from Qt.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    return render(first, out, fill);
}
