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
#include "skin/Skin.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* const kUsage =
    "usage: morvex-skin [--data DIR] COMMAND ARGS...\n"
    "\n"
    "Commands:\n"
    "  render SKIN.skn OUT.png [--fill]\n"
    "      Loads the skin script SKIN.skn (its pictures and sounds lie beside\n"
    "      it), draws one frame at the size of its \"Main\" element (640 x 480\n"
    "      without one) and writes it as a PNG picture. With --fill the chat\n"
    "      panes, lists, input line and information panel show sample content.\n"
    "  picture FILE OUT.png\n"
    "      Loads one picture (.bmp, .gif, .jpg) exactly as a skin loads it and\n"
    "      writes it as an RGBA PNG picture: 15-bit pixels widened to 8 bits\n"
    "      per channel (c << 3 | c >> 2); pixels a GIF's transparent colour\n"
    "      leaves out are fully transparent.\n"
    "\n"
    "Options:\n"
    "  --data DIR   the data folder: \"log.txt\" is written there (default:\n"
    "               the program's folder). File names on the command line are\n"
    "               taken relative to the folder the program was started in.\n"
    "  --help       this text; COMMAND --help shows the same.\n"
    "\n"
    "Skin errors are written to \"log.txt\" as the lobby writes them.\n"
    "Exit status: 0 done, 1 a file could not be loaded or written (one line\n"
    "on standard error), 2 wrong usage.\n";

int usageError(const char* message) {
    std::fprintf(stderr, "morvex-skin: %s\n(see morvex-skin --help)\n", message);
    return 2;
}

int failure(const std::string& message) {
    std::fprintf(stderr, "morvex-skin: %s\n", message.c_str());
    return 1;
}

int render(const std::string& skinPath, const std::string& outPath, bool fill) {
    CNUVWinGPage page;
    ToolHost host(page);
    if (!page.Create(nullptr, host.clientWidth(), host.clientHeight(), 16))
        return failure("cannot make a drawing page");
    page.SetTextDrawer(std::make_unique<QtTextDrawer>(page));
    Skin skin(host);
    skin.setTextDrawer(page.GetDC());
    if (!skin.loadSkinFile(skinPath))
        return failure("cannot load the skin " + skinPath);
    if (!skin.requireElements())
        std::fprintf(stderr, "morvex-skin: warning: the skin lacks a required element "
                             "(see log.txt)\n");
    if (fill)
        fillSampleContent(skin);
    skin.drawAll(page);
    if (!writePng(outPath, exportPage(page)))
        return failure("cannot write " + outPath);
    return 0;
}

int picture(const std::string& file, const std::string& outPath) {
    std::filesystem::path path(file);
    std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
    auto loaded = loadPicture(folder, path.filename().string());
    if (!loaded || !loaded->GetData())
        return failure("cannot load the picture " + file);
    if (!writePng(outPath, exportPicture(*loaded)))
        return failure("cannot write " + outPath);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string dataDir;
    std::vector<std::string> rest;
    bool fill = false, help = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            help = true;
        } else if (args[i] == "--data") {
            if (i + 1 >= args.size())
                return usageError("--data needs a folder");
            dataDir = args[++i];
        } else if (args[i] == "--fill") {
            fill = true;
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            return usageError(("unknown option " + args[i]).c_str());
        } else {
            rest.push_back(args[i]);
        }
    }
    if (help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (rest.empty())
        return usageError("no command given");
    const std::string command = rest[0];
    if (command != "render" && command != "picture")
        return usageError(("unknown command " + command).c_str());
    if (rest.size() != 3)
        return usageError((command + " takes two file names").c_str());
    if (fill && command != "render")
        return usageError("--fill belongs to render");

    std::error_code error;
    std::string first = std::filesystem::absolute(rest[1], error).string();
    std::string out = std::filesystem::absolute(rest[2], error).string();
    if (!dataDir.empty()) {
        std::filesystem::current_path(dataDir, error);
        if (error)
            return failure("cannot use the data folder " + dataDir);
        SetLogDirectory(std::filesystem::current_path());
    }
    if (command == "picture")
        return picture(first, out);

    // Text is drawn with Qt's painter, which needs an application but no screen.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt's own notes (a missing runtime folder and the like) would spoil the
    // one line on standard error that a failure gets.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtFatalMsg)
            std::fprintf(stderr, "morvex-skin: %s\n", text.toLocal8Bit().constData());
    });
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    return render(first, out, fill);
}
