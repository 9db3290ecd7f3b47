// The information panel's formatted text: parsing and drawing.

#include "QuietSkinHost.h"
#include "gfx/CNUVWinGPage.h"
#include "gfx/MonoTextDrawer.h"
#include "skin/InfoPanel.h"
#include "skin/SkinContext.h"

#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QuietSkinHost host;
    host.tickStep = 37;
    SkinContext context(host);
    CNUVWinGPage page;
    page.Create(nullptr, 200, 100, 16);
    page.SetTextDrawer(std::make_unique<MonoTextDrawer>(page));
    context.setDrawer(page.GetDC());
    InfoPanel panel(context);
    // At 10,5 with size 180 by 90, the panel ends at 190,95, inside the 200 by 100 page.
    panel.moveTo(10, 5);
    panel.setSize(180, 90);
    panel.setFont(FontDesc{});
    // The whole input becomes the text, NUL bytes included, since the view carries its own size.
    panel.setText(std::string_view(reinterpret_cast<const char*>(data), size));
    panel.paint(page);
    return 0;
}
