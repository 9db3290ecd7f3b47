/*
 * Loads the demo skin from the demo data folder and checks it against the fixture's recording
 * host. It must load with every required element, leave the log empty and give a 640 by 480 shaped
 * window. Each named command button must receive a click at its centre, and drawing must put the
 * skin's pictures where the script places them. SetUp loads the skin again before each test, so no
 * test sees state left by another.
 */
#include "SkinFixture.h"
#include "gfx/PictureLoader.h"
#include "skin/ChatPane.h"
#include "skin/InfoPanel.h"
#include "skin/ScrollBar.h"

namespace {

class DemoSkinTest : public SkinTest {
protected:
    // A fatal assertion here stops the test before its body runs, so no test works on a
    // half-loaded skin.
    void SetUp() override {
        folder = testsupport::DemoDir() / "lobby" / "skins" / "morvex";
        ASSERT_TRUE(skin.loadSkinFile((folder / "morvex.skn").string()))
            << "the demo data is made by the target demo_lobby";
    }
    // Kept so a test can load the same picture files the skin read.
    std::filesystem::path folder;
};

TEST_F(DemoSkinTest, LoadsCompleteWithoutMessages) {
    EXPECT_TRUE(skin.requireElements());
    EXPECT_TRUE(logText().empty()) << logText();
    EXPECT_EQ(host.clientWidth, 640);
    EXPECT_EQ(host.clientHeight, 480);
    // A shaped window: rounded corners.
    const WindowRegion* region = skin.windowRegion();
    ASSERT_NE(region, nullptr);
    // The two opposite extreme pixels of the 640 by 480 client lie outside the region, while a
    // point 20 pixels along the top edge and the centre lie inside it.
    EXPECT_FALSE(region->contains(0, 0));
    EXPECT_FALSE(region->contains(639, 479));
    EXPECT_TRUE(region->contains(20, 0));
    EXPECT_TRUE(region->contains(320, 240));
    ChatPane* chat = skin.chatPane("lobbychat");
    ASSERT_NE(chat->scrollBar(), nullptr);
    // The part index is streamed so a failure names the scroll bar part that has no picture.
    for (int part = 0; part < ScrollBar::kParts; ++part)
        EXPECT_NE(chat->scrollBar()->picture(part), nullptr) << part;
    EXPECT_EQ(skin.infoPanel("gameinfo")->frameCount(), 8);
    // Two effects are played, so exactly two sounds must be recorded, and each recorded path must
    // be an existing file.
    for (const char* effect : {"button_pushed", "private_message"})
        skin.playEffect(effect);
    ASSERT_EQ(host.sounds.size(), 2u);
    for (const std::string& sound : host.sounds)
        EXPECT_TRUE(std::filesystem::is_regular_file(sound)) << sound;
}

TEST_F(DemoSkinTest, EveryCommandHasAButtonThatClicks) {
    // Each name must be a direct child of "Main".
    const char* commands[] = {"newgame",
                              "newchannel",
                              "preferences",
                              "leavegame",
                              "startgame",
                              "sleep",
                              "quit",
                              "minimize",
                              "help",
                              "sortplayerlistname",
                              "sortplayerlistgame",
                              "sortlobbylistname",
                              "sortlobbylistanzahl",
                              "sortgamelistname",
                              "sortgamelistanzahl"};
    Element* main = skin.findElement("Main");
    ASSERT_NE(main, nullptr);
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        Element* button = main->findChild(command);
        ASSERT_NE(button, nullptr);
        host.events.clear();
        // Clicks the button's centre; with integer division a button 41 wide at x 100 is clicked
        // at 120.
        click(button->absX() + button->width() / 2, button->absY() + button->height() / 2);
        bool clicked = false;
        // Hovering can record other events too, so only a Click on this very button counts.
        for (const ElementEvent& e : host.events)
            clicked |= e.kind == ElementEvent::Click && e.element == button;
        EXPECT_TRUE(clicked);
    }
}

TEST_F(DemoSkinTest, DrawsPicturesWhereTheScriptPutsThem) {
    ASSERT_TRUE(skin.requireElements());
    skin.chatPane("lobbychat")->addLine("Hello", 0, 0xFFFFFF, 0, "Anna", 0x20C0C0);
    skin.drawAll(page);
    // The close button's picture at (608, 5).
    auto close = loadPicture(folder.string(), "close.bmp");
    ASSERT_NE(close, nullptr);
    // The picture is converted before its pixels are compared with the page's.
    ASSERT_TRUE(close->Convert(15));
    // Each sampled point is offset from the close button's top-left corner at (608, 5).
    for (auto [x, y] : {std::pair{3, 3}, std::pair{11, 9}, std::pair{0, 17}})
        EXPECT_EQ(at(608 + x, 5 + y), close->GetPixel(x, y));
    // The padlock is drawn with its transparent colour left out.
    for (int y = 290; y < 306; ++y)
        for (int x = 396; x < 412; ++x)
            ASSERT_NE(at(x, y), 0x7C1Fu) << x << "," << y;
    // The animation shows in the information panel while it has no text.
    EXPECT_NE(at(100, 345), at(100, 300));
}

} // namespace
