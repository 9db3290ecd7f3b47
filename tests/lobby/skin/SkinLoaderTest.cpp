#include "SkinFixture.h"
#include "skin/Button.h"
#include "skin/ChatPane.h"
#include "skin/InfoPanel.h"
#include "skin/InputLine.h"
#include "skin/Picture.h"
#include "skin/ScrollBar.h"
#include "skin/SkinFont.h"
#include "skin/SortedList.h"

#include <optional>

namespace {

using ::testing::ElementsAre;

// The six elements the lobby needs, as small as they come.
const char* const kRequired = R"(
LobbyChat { id = "lobbychat" x = 0 y = 0 width = 300 height = 200 }
Edit { id = "eingabe" x = 0 y = 210 width = 300 height = 20 }
List { id = "gamelist" x = 310 y = 0 width = 150 height = 100 }
List { id = "channellist" x = 310 y = 110 width = 120 height = 100 }
List { id = "playerlist" x = 310 y = 220 width = 200 height = 100 }
Animation { id = "gameinfo" x = 0 y = 240 width = 300 height = 100 }
)";

TEST_F(SkinTest, ElementsKeepScriptOrderKindsAndPlaces) {
    ASSERT_TRUE(load(R"(
Element { id = "Main" x = 0 y = 0 width = 640 height = 480 }
GameChat { id = "gamechat" x = 5 y = 6 width = 70 height = 80 }
PlayerList { id = "pl" x = 1 y = 2 width = 3 height = 4 }
GameList { id = "gl" x = -5 y = 2 width = 3 height = 4 }
Element { id = "Main" x = 9 y = 9 width = 1 height = 1 }
)"));
    std::vector<std::pair<std::string, ElementType>> seen;
    for (const auto& e : skin.elements())
        seen.emplace_back(e->name(), e->type());
    EXPECT_THAT(seen, ElementsAre(std::pair{std::string("Main"), ElementType::View},
                                  std::pair{std::string("gamechat"), ElementType::GameChat},
                                  std::pair{std::string("pl"), ElementType::PlayerList},
                                  std::pair{std::string("gl"), ElementType::GameList},
                                  std::pair{std::string("Main"), ElementType::View}));
    // The first of two equal names wins; names compare with case.
    EXPECT_EQ(skin.findElement("Main")->width(), 640);
    EXPECT_EQ(skin.findElement("main"), nullptr);
    EXPECT_EQ(skin.findElement("gl")->x(), -5);
    // The window takes the first "Main" element's size, and the page is
    // asked for once loading is done.
    EXPECT_EQ(host.clientWidth, 640);
    EXPECT_EQ(host.clientHeight, 480);
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0].kind, ElementEvent::RecreatePage);
    EXPECT_EQ(host.calls, std::vector<std::string>{"create"});
    EXPECT_TRUE(logText().empty());
}

TEST_F(SkinTest, ScriptErrorsAndTheirMessages) {
    struct Case {
        const char* script;
        bool loads;
        std::vector<std::string> log;
        std::vector<std::string> elements;
    } cases[] = {
        // A pair without "=" fails the load, naming the line.
        {"Element { id = \"a\" }\n\nElement {\n id \"b\"\n}\n",
         false,
         {"Script Error in Line 4: '=' expected"},
         {"a"}},
        // A bad token in a body ends the body; what was read stays.
        {"\nElement { id = \"a\" x = 7 @ y = 9 }\nElement { id = \"b\" }",
         true,
         {"Script Error in Line 2"},
         {"a", "b"}},
        // A bad token between elements ends the script, loading succeeds.
        {"Element { id = \"a\" }\n$\nElement { id = \"b\" }", true, {"erröhr! ($)"}, {"a"}},
        // A child keyword at the top level is passed over.
        {"Button { id = \"b\" }\nElement { id = \"a\" }", true, {}, {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::filesystem::remove(dir / "log.txt");
        EXPECT_EQ(load(c.script), c.loads);
        EXPECT_EQ(logText().empty() ? std::vector<std::string>{} : logLines(), c.log);
        std::vector<std::string> names;
        for (const auto& e : skin.elements())
            names.push_back(e->name());
        EXPECT_EQ(names, c.elements);
    }
    Element* a = skin.findElement("a");
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(skin.loadSkinFile((dir / "missing.skn").string()));
    EXPECT_TRUE(skin.elements().empty());
}

TEST_F(SkinTest, BadTokenInBodyKeepsKeysReadBeforeIt) {
    ASSERT_TRUE(load("Element { id = \"a\" x = 7 @ y = 9 }"));
    Element* a = skin.findElement("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x(), 7);
    EXPECT_EQ(a->y(), 0);
}

TEST_F(SkinTest, ButtonKeysPicturesFontsAndDefaults) {
    writeBmp(skinFolder() / "face.bmp", 30, 12, 0x123456);
    ASSERT_TRUE(load(R"(
Element { id = "default" x = 900
    Button { id = "button" font = "Courier" fontsize = 11 }
}
Element { id = "v" x = 10 y = 20 width = 200 height = 100
    Button { id = "pic" x = 1 y = 2 width = 99 height = 99 image = "face.bmp" hottip = "Tip" }
    Button { id = "own" text = "Go" font = "Verdana" fontsize = 0 back_color = "#102030" halign = 1 x = 5 width = 40 height = 10 }
    Button { id = "plain" x = 0 y = 3 width = 10 height = 10 valign = 1 }
    Image { id = "img" x = 4 y = 4 width = 8 height = 8 image = "none.bmp" }
}
)"));
    Element* view = skin.findElement("v");
    auto* pic = static_cast<Button*>(view->findChild("pic"));
    // A picture that loads gives the button its size.
    EXPECT_EQ(pic->width(), 30);
    EXPECT_EQ(pic->height(), 12);
    EXPECT_EQ(pic->hottip(), "Tip");
    EXPECT_NE(pic->picture(Button::Normal), nullptr);
    EXPECT_EQ(pic->picture(Button::Over), nullptr);
    EXPECT_EQ(pic->font().face, "Courier"); // from the default view's "button"
    EXPECT_EQ(pic->font().height, 11);
    auto* own = static_cast<Button*>(view->findChild("own"));
    EXPECT_EQ(own->font().face, "Verdana");
    EXPECT_EQ(own->font().height, 16);
    EXPECT_EQ(own->color(ColorSlot::Face), 0x102030);
    EXPECT_EQ(own->color(ColorSlot::FaceOver), -1);
    // Right-aligned: x measures from the parent's right edge.
    EXPECT_EQ(own->absX(), 10 + 200 - 40 - 5);
    auto* plain = view->findChild("plain");
    EXPECT_EQ(plain->absY(), 20 + 100 - 10 - 3);
    Element* img = view->findChild("img");
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(static_cast<Picture*>(img)->picture(), nullptr);
    EXPECT_EQ(img->width(), 8);
}

TEST_F(SkinTest, ScrollBarsTakeTemplatePicturesAndSitAtTheRightEdge) {
    writeBmp(skinFolder() / "up.bmp", 16, 14, 0xFF0000);
    writeBmp(skinFolder() / "mid.bmp", 16, 4, 0x00FF00);
    ASSERT_TRUE(load(R"(
Element { id = "v" x = 0 y = 0 width = 10 height = 10
    ScrollBar { id = "early" width = 16 }
}
Element { id = "default" x = 900
    ScrollBar { id = "sb" width = 16 upimage = "up.bmp" barmiddleimage = "mid.bmp" }
}
LobbyChat { id = "chat" x = 10 y = 20 width = 200 height = 96 font = "Arial" fontsize = 16
    ScrollBar { id = "sb" width = 16 reverse = 1 slideunit = 2 }
}
GameList { id = "gamelist" x = 300 y = 20 width = 100 height = 64 ScrollBar { id = "sb" width = 10 } }
PlayerList { id = "players" x = 300 y = 120 width = 100 height = 64 ScrollBar { id = "sb" width = 10 } }
List { id = "list" x = 300 y = 200 width = 100 height = 100 header_center = "up.bmp"
    ScrollBar { id = "sb" width = 16 }
}
)"));
    // Before the default view there is no template.
    auto* early = static_cast<ScrollBar*>(skin.findElement("v")->findChild("early"));
    EXPECT_EQ(early->picture(ScrollBar::Up), nullptr);
    auto* chat = skin.chatPane("chat");
    ASSERT_NE(chat->scrollBar(), nullptr);
    ScrollBar& bar = *chat->scrollBar();
    EXPECT_NE(bar.picture(ScrollBar::Up), nullptr);
    EXPECT_NE(bar.picture(ScrollBar::ThumbMiddle), nullptr);
    EXPECT_EQ(bar.picture(ScrollBar::Down), nullptr);
    EXPECT_TRUE(bar.hasFlag(Element::Reversed));
    EXPECT_EQ(bar.step(), 2);
    // The pane gives the bar its right edge and its height.
    EXPECT_EQ(chat->width(), 184);
    EXPECT_EQ(bar.absX(), 10 + 184);
    EXPECT_EQ(bar.absY(), 20);
    EXPECT_EQ(bar.height(), 96);
    EXPECT_EQ(bar.visible(), 96 / 16);
    // The template itself is hidden once used.
    EXPECT_TRUE(skin.findElement("default")->findChild("sb")->hidden());
    // The plain lists' bars move 4 right and 4 up, the game list's 8 right.
    Element* games = skin.findElement("gamelist");
    Element* players = skin.findElement("players");
    EXPECT_EQ(games->findChild("sb")->absX(), 300 + 90 + 8);
    EXPECT_EQ(games->findChild("sb")->absY(), 16);
    EXPECT_EQ(players->findChild("sb")->absX(), 300 + 90 + 4);
    // List rows start below the tallest header picture.
    SortedList* list = skin.list("list");
    EXPECT_EQ(list->headerHeight(), 14);
    EXPECT_EQ(list->scrollBar()->visible(), (100 - 14) / 19);
}

TEST_F(SkinTest, ClipImagesShapeTheWindow) {
    // shape6x4.gif: a 4 x 2 opaque block inside a transparent ring.
    ASSERT_TRUE(load(R"(
Element { id = "default" clipimage = "shape6x4.gif" }
Element { id = "v" width = 50 height = 50
    Image { id = "both" x = 20 y = 10 clipimage = "shape6x4.gif" image = "key4x2.gif" }
}
)",
                     {"shape6x4.gif", "key4x2.gif"}));
    // The image with a clip picture makes no element.
    EXPECT_TRUE(skin.findElement("v")->children().empty());
    const WindowRegion* region = skin.windowRegion();
    ASSERT_NE(region, nullptr);
    // First shape: its own pixels. Second: its rectangle (20,10)-(25,13)
    // exclusive flipped in, then its own pixels added.
    EXPECT_THAT(region->rects(),
                ElementsAre(WindowRegion::Rect{1, 1, 5, 3}, WindowRegion::Rect{20, 10, 25, 13}));
    EXPECT_TRUE(region->contains(21, 12));
    EXPECT_FALSE(region->contains(0, 0));
    EXPECT_FALSE(region->contains(25, 12));
    // Applied on the first drawing only.
    skin.drawAll(page);
    skin.drawAll(page);
    EXPECT_EQ(host.regionsApplied, 1);
    EXPECT_EQ(host.appliedRegion, region->rects());
}

TEST_F(SkinTest, DefaultViewSetsTooltipAndDialogFonts) {
    ASSERT_TRUE(load(R"(Element { id = "default" tooltipfont = "Verdana" tooltipfontsize = 0
    tooltiptextcolor = "#102030" wincontrolfont = "Tahoma" wincontrolfontsize = 13 })"));
    EXPECT_EQ(host.tooltipFont, "Verdana");
    EXPECT_EQ(host.tooltipFontSize, 12);
    EXPECT_EQ(host.tooltipColor, 0x302010u);
    EXPECT_EQ(skin.settings().dialogFont, "Tahoma");
    EXPECT_EQ(skin.settings().dialogFontSize, 13);
    ASSERT_TRUE(load("Element { id = \"default\" }"));
    EXPECT_EQ(host.tooltipFont, "Arial");
    EXPECT_EQ(host.tooltipColor, 0x00B8FFu);
    EXPECT_EQ(skin.settings().dialogFontSize, -1);
}

TEST_F(SkinTest, AnimationFramesSpeedsAndPanelScrollBar) {
    writeBmp(skinFolder() / "down.bmp", 16, 11, 0xFF0000);
    ASSERT_TRUE(load(R"(
Element { id = "default" ScrollBar { id = "sb" width = 16 downimage = "down.bmp" } }
Animation { id = "gameinfo" x = 40 y = 0 width = 200 height = 64 hottip = "Info"
    image = "frame_red.gif;frame_green.gif;frame_red.gif" speed = "100;250"
    ScrollBar { id = "sb" width = 16 }
}
)",
                     {"frame_red.gif", "frame_green.gif"}));
    InfoPanel* panel = skin.infoPanel("gameinfo");
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->frameCount(), 3);
    EXPECT_EQ(panel->frameDuration(0), 100);
    EXPECT_EQ(panel->frameDuration(1), 250);
    EXPECT_EQ(panel->frameDuration(2), 20);
    EXPECT_EQ(panel->hottip(), "Info");
    ASSERT_NE(panel->scrollBar(), nullptr);
    EXPECT_TRUE(panel->scrollBar()->hidden());
    EXPECT_NE(panel->scrollBar()->picture(ScrollBar::Down), nullptr);
    EXPECT_EQ(panel->scrollBar()->visible(), 4);
}

TEST_F(SkinTest, RequireElementsNamesTheFirstMissingOne) {
    const std::string all = kRequired;
    const char* names[] = {"lobbychat",   "eingabe",    "gamelist",
                           "channellist", "playerlist", "gameinfo"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::string script = all;
        std::string id = std::string("\"") + name + "\"";
        script.replace(script.find(id), id.size(), "\"other\"");
        std::filesystem::remove(dir / "log.txt");
        ASSERT_TRUE(load(script));
        EXPECT_FALSE(skin.requireElements());
        EXPECT_EQ(logLines(), std::vector<std::string>{std::string("Skin Error: missing <") + name +
                                                       "> element."});
    }
    // A list declared as the plain game list cannot take columns.
    std::string plain = all;
    plain.replace(plain.find("List { id = \"gamelist\""), 4, "GameList");
    ASSERT_TRUE(load(plain));
    EXPECT_FALSE(skin.requireElements());
}

TEST_F(SkinTest, RequireElementsSetsUpTheListColumns) {
    ASSERT_TRUE(load(kRequired));
    ASSERT_TRUE(skin.requireElements());
    auto columns = [this](const char* name) {
        std::vector<std::tuple<std::string, int, int>> out;
        for (const auto& c : skin.list(name)->columns())
            out.emplace_back(c.title, c.width, c.align);
        return out;
    };
    using C = std::tuple<std::string, int, int>;
    EXPECT_THAT(columns("gamelist"), ElementsAre(C{"Spielname", 100, 0}, C{"Spieler", 50, 2}));
    EXPECT_THAT(columns("channellist"), ElementsAre(C{"Kanal", 80, 0}, C{"User", 40, 2}));
    EXPECT_THAT(columns("playerlist"), ElementsAre(C{"Username", 80, 0}, C{"Kanal", 120, 0}));
    EXPECT_TRUE(logText().empty());
}

TEST_F(SkinTest, EffectsPlayFromTheSkinFolder) {
    ASSERT_TRUE(load(R"(Element { id = "v"
    Effect { id = "button_pushed" sound = "sounds\click.wav" }
    Effect { id = "private_message" sound = "pm.wav" }
})"));
    skin.playEffect("button_pushed");
    skin.playEffect("unknown");
    skin.playEffect("private_message");
    EXPECT_EQ(host.sounds, (std::vector<std::string>{(skinFolder() / "sounds/click.wav").string(),
                                                     (skinFolder() / "pm.wav").string()}));
}

TEST(SkinFontTest, EachKindReadsFontAndSizeByItsOwnRule) {
    using K = SkinFont::Keys;
    struct Case {
        K kind;
        const char* face;
        std::optional<int> size;
        const char* wantFace;
        int wantHeight;
    } cases[] = {
        // Without a face the chat pane and the panel are Arial 16, whatever
        // the size says.
        {K::Chat, "", 10, "Arial", 16},
        {K::Animation, "", 10, "Arial", 16},
        // The input line and the list default each key on its own.
        {K::EditOrList, "", 10, "Arial", 10},
        {K::EditOrList, "Tahoma", std::nullopt, "Tahoma", 16},
        // A face without a size: the face's default height.
        {K::Chat, "Tahoma", std::nullopt, "Tahoma", 16},
        {K::Button, "Tahoma", 11, "Tahoma", 11},
        // Below 1 the panel always takes 16; the others read a negative
        // size as a character height.
        {K::Animation, "Tahoma", -12, "Tahoma", 16},
        {K::Animation, "Tahoma", 0, "Tahoma", 16},
        {K::EditOrList, "Tahoma", -12, "Tahoma", 12},
        {K::Chat, "Tahoma", -9, "Tahoma", 9},
        {K::EditOrList, "Tahoma", 0, "Tahoma", 16},
    };
    for (const Case& c : cases) {
        FontDesc font = SkinFont::fromKeys(c.kind, c.face, c.size);
        EXPECT_EQ(font.face, c.wantFace) << int(c.kind) << " " << c.face;
        EXPECT_EQ(font.height, c.wantHeight)
            << int(c.kind) << " " << c.face << " " << c.size.value_or(-999);
    }
}

TEST_F(SkinTest, EveryElementKindTakesItsOwnFontRule) {
    ASSERT_TRUE(load(R"(
Edit { id = "edit" width = 100 height = 20 fontsize = 10 }
List { id = "list" width = 100 height = 100 font = "Tahoma" fontsize = -12 }
LobbyChat { id = "chat" width = 100 height = 100 fontsize = 10 }
Animation { id = "info" width = 100 height = 100 font = "Tahoma" fontsize = -12 }
)"));
    EXPECT_EQ(skin.inputLine("edit")->font().face, "Arial");
    EXPECT_EQ(skin.inputLine("edit")->font().height, 10);
    EXPECT_EQ(skin.list("list")->font().face, "Tahoma");
    EXPECT_EQ(skin.list("list")->font().height, 12);
    EXPECT_EQ(skin.chatPane("chat")->font().height, 16);
    EXPECT_EQ(skin.infoPanel("info")->font().face, "Tahoma");
    EXPECT_EQ(skin.infoPanel("info")->font().height, 16);
}

TEST_F(SkinTest, InformationPanelArrowsComeFromItsKeysElseTheTemplate) {
    writeBmp(skinFolder() / "up.bmp", 16, 14, 0xFF0000);
    writeBmp(skinFolder() / "own.bmp", 16, 9, 0x00FF00);
    writeBmp(skinFolder() / "pushed.bmp", 16, 5, 0x0000FF);
    ASSERT_TRUE(load(R"(
Element { id = "default" ScrollBar { id = "sb" width = 16 upimage = "up.bmp" } }
Animation { id = "gameinfo" width = 200 height = 64 uppushedimage = "pushed.bmp"
    ScrollBar { id = "sb" width = 16 upimage = "own.bmp" downimage = "own.bmp"
                barmiddleimage = "own.bmp" }
}
)"));
    ScrollBar* bar = skin.infoPanel("gameinfo")->scrollBar();
    ASSERT_NE(bar, nullptr);
    // Absent panel keys: the template's picture, even over the bar's own,
    // and none where the template has none.
    ASSERT_NE(bar->picture(ScrollBar::Up), nullptr);
    EXPECT_EQ(bar->picture(ScrollBar::Up)->GetHeight(), 14);
    EXPECT_EQ(bar->picture(ScrollBar::Down), nullptr);
    // A panel key wins.
    ASSERT_NE(bar->picture(ScrollBar::UpDown), nullptr);
    EXPECT_EQ(bar->picture(ScrollBar::UpDown)->GetHeight(), 5);
    // The thumb is not the panel's to say.
    ASSERT_NE(bar->picture(ScrollBar::ThumbMiddle), nullptr);
    EXPECT_EQ(bar->picture(ScrollBar::ThumbMiddle)->GetHeight(), 9);
}

// A 4 x 2 BMP of 8 bits per pixel, rows top to bottom: red red green green,
// green red red green (palette: 0 black, 1 red, 2 green).
void writeBmp8(const std::filesystem::path& file) {
    const std::uint8_t rows[2][4] = {{1, 1, 2, 2}, {2, 1, 1, 2}};
    std::vector<std::uint8_t> bytes = bmpFile(4, 2, 8, 256 * 4);
    bytes[54 + 4 * 1 + 2] = 0xFF; // red, stored blue green red
    bytes[54 + 4 * 2 + 1] = 0xFF; // green
    for (int y = 0; y < 2; ++y)   // bottom-up, rows of 4 bytes
        for (int x = 0; x < 4; ++x)
            bytes[54 + 256 * 4 + (1 - y) * 4 + x] = rows[y][x];
    testsupport::WriteBytes(file, bytes);
}

TEST_F(SkinTest, ClipColourOfAnEightBitClipPictureIsAFifteenBitPixel) {
    writeBmp8(skinFolder() / "shape8.bmp");
    const std::string green = std::to_string(pixel15(0x00FF00));
    ASSERT_TRUE(
        load("Element { id = \"default\" clipimage = \"shape8.bmp\" clipcolor = " + green + " }"));
    ASSERT_NE(skin.windowRegion(), nullptr);
    // Only the red pixels are inside; palette index 2 would have matched
    // nothing and made the whole picture the window.
    EXPECT_THAT(skin.windowRegion()->rects(),
                ElementsAre(WindowRegion::Rect{0, 0, 2, 1}, WindowRegion::Rect{1, 1, 3, 2}));
}

TEST_F(SkinTest, RightAlignedChildrenKeepXAsTheirDistanceFromTheEdge) {
    ASSERT_TRUE(load(R"(
Element { id = "v" x = 100 y = 50 width = 200 height = 100
    Button { id = "none" x = 7 width = 10 height = 10 }
    Button { id = "right" x = 7 width = 10 height = 10 halign = 1 }
    Button { id = "negative" x = 7 width = 10 height = 10 halign = -1 }
    Image { id = "flush" x = 0 width = 10 height = 10 halign = 2 }
    ScrollBar { id = "bar" x = 3 width = 16 height = 10 halign = 1 }
}
)"));
    Element* view = skin.findElement("v");
    struct Case {
        const char* id;
        int absX;
    } cases[] = {
        {"none", 107}, {"right", 300 - 10 - 7}, {"negative", 107}, {"flush", 290}, {"bar", 281}};
    for (const Case& c : cases) {
        ASSERT_NE(view->findChild(c.id), nullptr) << c.id;
        EXPECT_EQ(view->findChild(c.id)->absX(), c.absX) << c.id;
    }
    // The mouse finds the button where it is drawn.
    click(284, 55);
    ASSERT_FALSE(host.events.empty());
    EXPECT_EQ(host.events.back().kind, ElementEvent::Click);
    EXPECT_EQ(host.events.back().element, view->findChild("right"));
}

} // namespace
