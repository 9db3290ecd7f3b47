// The skin loader on a script text, then everything a loaded skin does:
// the required elements, content, drawing and a few mouse passes.

#include "QuietSkinHost.h"
#include "gfx/CNUVWinGPage.h"
#include "gfx/MonoTextDrawer.h"
#include "log/Log.h"
#include "skin/ChatPane.h"
#include "skin/InputLine.h"
#include "skin/Skin.h"
#include "skin/SortedList.h"

#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The log goes nowhere: a folder below a device cannot be created, as
    // for the other targets (a real one grew by hundreds of megabytes in
    // minutes).
    SetLogDirectory("/dev/null/fuzz_lobby_skin_loader");
    QuietSkinHost host;
    host.tickStep = 37;
    CNUVWinGPage page;
    page.Create(nullptr, 160, 120, 16);
    page.SetTextDrawer(std::make_unique<MonoTextDrawer>(page));
    Skin skin(host);
    skin.setTextDrawer(page.GetDC());
    // No pictures: a folder that does not exist.
    std::string text(reinterpret_cast<const char*>(data), size);
    if (!skin.loadSkinScript(text, "/nonexistent-skin-folder"))
        return 0;
    if (skin.requireElements()) {
        skin.chatPane("lobbychat")
            ->addLine("Hello there, a line to wrap", 0, 0xFFFFFF, 0, "Anna", 1);
        skin.list("playerlist")->setItem(1, "Anna", -1);
        skin.list("playerlist")->setSubItem(1, 1, "Lobby");
        skin.inputLine("eingabe")->typeChar('x');
        skin.showGameInfo("\\Rinfo\r\\C(1,2,3)x");
    }
    skin.drawAll(page);
    const int points[][4] = {{10, 10, 1, 0}, {10, 10, 0, 0}, {80, 60, 2, -1}, {80, 60, 0, 3}};
    for (const auto& p : points)
        skin.hitTest(p[0], p[1], static_cast<std::uint32_t>(p[2]), p[3]);
    skin.drawAll(page);
    return 0;
}
