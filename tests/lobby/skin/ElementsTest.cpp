#include "SkinFixture.h"
#include "skin/Button.h"
#include "skin/InputLine.h"
#include "skin/ScrollBar.h"

namespace {

const std::uint32_t kWhite = 0x7FFF;

class ButtonTest : public SkinTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(load(R"(
Element { id = "v" x = 10 y = 10 width = 100 height = 50
    Button { id = "newgame" text = "A" x = 5 y = 5 width = 40 height = 20 hottip = "New" }
    Effect { id = "button_pushed" sound = "click.wav" }
}
)"));
        host.events.clear();
        button = skin.findElement("v")->findChild("newgame");
    }
    Element* button = nullptr;
};

TEST_F(ButtonTest, ClickReportsTheButtonAndPlaysTheEffect) {
    move(20, 20, MouseInput::LeftButton);
    EXPECT_TRUE(button->hasFlag(Element::Pressed));
    move(20, 20);
    ASSERT_EQ(host.kinds(), (std::vector<int>{ElementEvent::Cursor, ElementEvent::Click}));
    EXPECT_EQ(host.events[1].element, button);
    EXPECT_EQ(host.sounds, std::vector<std::string>{(skinFolder() / "click.wav").string()});
    EXPECT_FALSE(button->hasFlag(Element::Pressed));
}

TEST_F(ButtonTest, PressInsideReleaseOutsideDoesNotClick) {
    move(20, 20, MouseInput::LeftButton);
    move(80, 20, MouseInput::LeftButton); // still held, now outside
    move(80, 20);
    move(20, 20);
    EXPECT_EQ(host.kinds(),
              (std::vector<int>{ElementEvent::Cursor, ElementEvent::Cursor, ElementEvent::Cursor}));
    EXPECT_TRUE(host.sounds.empty());
}

TEST_F(ButtonTest, HoverShowsTheTooltipBesideTheCursorAndSetsTheCursorKind) {
    EXPECT_TRUE(move(20, 20));
    EXPECT_EQ(skin.cursorKind(), 1);
    move(21, 20);
    EXPECT_FALSE(move(200, 200));
    EXPECT_EQ(skin.cursorKind(), 0);
    // Screen = client + (100, 50); the window sits 10 right and 20 below,
    // sized to the text plus 4 by 2, and is set up only when things change.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"create", "text New", "move 130,90",
                                                    "size 22,14", "show", "move 131,90", "hide"}));
    EXPECT_EQ(host.kinds(), (std::vector<int>{ElementEvent::Cursor, ElementEvent::Cursor}));
}

TEST_F(ButtonTest, DrawnFaceFollowsTheStateWithItsBorderAndCaption) {
    struct Case {
        std::uint32_t buttons;
        std::uint32_t face, topLeft, bottomRight;
    } cases[] = {
        {0, 0x909090, 0xC7C7C7, 0x484848},                      // under the mouse
        {MouseInput::LeftButton, 0x808080, 0x404040, 0xBFBFBF}, // pressed: border reversed
    };
    for (const Case& c : cases) {
        move(20, 20, c.buttons);
        skin.drawAll(page);
        EXPECT_EQ(at(17, 17), pixel15(c.face));
        EXPECT_EQ(at(15, 15), pixel15(c.topLeft));
        EXPECT_EQ(at(54, 34), pixel15(c.bottomRight));
        // Caption "A" (an 8 x 16 cell) centred, 2 pixels up, in black.
        EXPECT_EQ(at(34, 22), 0u);
        EXPECT_EQ(at(30, 22), pixel15(c.face));
    }
    move(200, 200);
    skin.drawAll(page);
    EXPECT_EQ(at(17, 17), pixel15(0x808080));
}

TEST_F(SkinTest, ChildrenAlignToTheParentsEdgesAndHiddenOnesVanish) {
    ASSERT_TRUE(load(R"(
Element { id = "v" x = 100 y = 50 width = 200 height = 100
    Image { id = "corner" x = 10 y = 5 width = 20 height = 10 halign = 1 valign = 1 }
    Button { id = "startgame" x = 0 y = 0 width = 10 height = 10 }
}
)"));
    Element* corner = skin.findElement("v")->findChild("corner");
    EXPECT_EQ(corner->absX(), 100 + 200 - 20 - 10);
    EXPECT_EQ(corner->absY(), 50 + 100 - 10 - 5);
    skin.drawAll(page);
    // A picture child without its picture is a white outline.
    EXPECT_EQ(at(270, 135), kWhite);
    EXPECT_EQ(at(275, 140), 0u);
    skin.hideElement("startgame");
    EXPECT_FALSE(move(105, 55, MouseInput::LeftButton));
    move(105, 55);
    EXPECT_TRUE(host.kinds() == std::vector<int>{ElementEvent::RecreatePage});
    skin.showElement("startgame");
    click(105, 55);
    EXPECT_EQ(host.events.back().kind, ElementEvent::Click);
}

class ScrollBarTest : public SkinTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(load(R"(
Element { id = "v" x = 0 y = 0 width = 100 height = 200
    ScrollBar { id = "bar" x = 50 y = 0 width = 16 height = 140 units = 10 visibleunits = 4 slideunit = 1 }
}
)"));
        bar = static_cast<ScrollBar*>(skin.findElement("v")->findChild("bar"));
    }
    ScrollBar* bar = nullptr;
};

TEST_F(ScrollBarTest, ThumbLengthArrowsWheelAndDrag) {
    // Without pictures the arrows are 20 high: track 100, thumb 100 * 4 / 10.
    EXPECT_EQ(bar->thumbLength(), 40);
    click(55, 130);
    EXPECT_EQ(bar->position(), 1);
    click(55, 5);
    click(55, 5);
    EXPECT_EQ(bar->position(), 0);
    move(55, 60, 0, -2);
    EXPECT_EQ(bar->position(), 2);
    move(55, 60, 0, 5);
    EXPECT_EQ(bar->position(), 0);
    // Dragging: (10 - 4) * (y - 40 / 2 - 20 - 0) / (140 - 40 - 40), clamped.
    move(55, 70, MouseInput::LeftButton);
    EXPECT_EQ(bar->position(), 3);
    EXPECT_EQ(skin.cursorKind(), 3);
    move(55, 139 - 20, MouseInput::LeftButton);
    EXPECT_EQ(bar->position(), 6);
    move(55, 70);
    EXPECT_EQ(skin.cursorKind(), 2);
    move(55, 5);
    EXPECT_EQ(skin.cursorKind(), 1);
    bar->setTotal(3); // fewer units than fit: the track is inert
    move(55, 70);
    EXPECT_EQ(skin.cursorKind(), 0);
}

TEST_F(ScrollBarTest, ThumbKeepsAMinimumLengthThatDraggingHonours) {
    // 399 players in a 100-pixel track would give a thumb of one pixel.
    bar->setTotal(399);
    EXPECT_EQ(bar->thumbLength(), ScrollBar::kMinThumbLength);
    // The drag maps the track less the longer thumb onto the whole range.
    move(55, 20 + ScrollBar::kMinThumbLength / 2, MouseInput::LeftButton);
    EXPECT_EQ(bar->position(), 0);
    move(55, 119 - ScrollBar::kMinThumbLength / 2, MouseInput::LeftButton);
    EXPECT_EQ(bar->position(), bar->maxPosition() * 87 / 88);
    move(55, 119, MouseInput::LeftButton);
    EXPECT_EQ(bar->position(), bar->maxPosition());
    move(55, 70);
    skin.drawAll(page);
    // Drawn whole at the track's end, just above the down arrow.
    EXPECT_EQ(at(50, 139 - 20), pixel15(0xFFFFFF));
    EXPECT_EQ(at(50, 139 - 20 - ScrollBar::kMinThumbLength + 1), pixel15(0xFFFFFF));
    // A track shorter than the minimum gives the thumb the whole track.
    bar->setSize(16, 50);
    EXPECT_EQ(bar->thumbLength(), 10);
}

TEST_F(ScrollBarTest, DrawnArrowsAndThumbOutline) {
    bar->setPosition(3);
    skin.drawAll(page);
    EXPECT_EQ(at(50, 0), kWhite); // up arrow outline
    EXPECT_EQ(at(55, 10), 0u);
    EXPECT_EQ(at(50, 139), kWhite); // down arrow outline
    // Thumb offset (140 - 40 - 40) * 3 / 6 = 30 below the up arrow.
    EXPECT_EQ(at(55, 50), kWhite);
    EXPECT_EQ(at(55, 49), 0u);
    EXPECT_EQ(at(55, 89), kWhite);
    move(55, 130, MouseInput::LeftButton);
    skin.drawAll(page);
    EXPECT_EQ(at(55, 130), 255u); // pressed arrow: filled with pixel 255
    bar->setFlag(Element::Hidden, true);
    page.fillRect(0, 0, 639, 479, 0);
    skin.drawAll(page);
    EXPECT_EQ(at(50, 0), 0u);
}

TEST_F(SkinTest, WallpapersFillTileAndDarken) {
    ASSERT_TRUE(load(R"(
Element { id = "back" x = 0 y = 0 width = 640 height = 480 WallPaper { color = 16777215 } }
Element { id = "blue" x = 10 y = 10 width = 5 height = 5 WallPaper { color = 255 } }
Element { id = "tiles" x = 100 y = 100 width = 8 height = 4 WallPaper { image = "key4x2.gif" x = 1 } }
Element { id = "shade" x = 200 y = 200 width = 10 height = 10 WallPaper { alpha = 1 } }
LobbyChat { id = "chat" x = 300 y = 300 width = 10 height = 10 WallPaper { color = 255 } }
)",
                     {"key4x2.gif"}));
    skin.drawAll(page);
    EXPECT_EQ(at(12, 12), 0x001Fu);
    // key4x2.gif rows: T T R G / R T T T; tiles start at x = 101.
    EXPECT_EQ(at(101, 100), kWhite); // transparent: the white below shows
    EXPECT_EQ(at(103, 100), 0x7C00u);
    EXPECT_EQ(at(100, 100), 0x03E0u); // from the tile before the corner
    EXPECT_EQ(at(105, 101), 0x7C00u);
    EXPECT_EQ(at(108, 100), kWhite); // clipped to the view
    // Darkened once, from what lay below at the first drawing.
    EXPECT_EQ(at(205, 205), 0x3DEFu);
    skin.drawAll(page);
    EXPECT_EQ(at(205, 205), 0x3DEFu);
    // Chat panes have no wallpaper.
    EXPECT_EQ(at(305, 305), kWhite);
}

TEST_F(SkinTest, InformationPanelsArePaintedBeforeOtherElements) {
    ASSERT_TRUE(load(R"(
Animation { id = "gameinfo" x = 0 y = 0 width = 20 height = 20 }
Element { id = "v" x = 0 y = 0 width = 20 height = 20 WallPaper { color = 16711680 }
    Image { id = "box" x = 5 y = 5 width = 3 height = 3 }
}
)"));
    skin.drawAll(page);
    EXPECT_EQ(at(0, 0), kWhite);    // the panel's outline over the view's wallpaper
    EXPECT_EQ(at(10, 10), 0x7C00u); // the wallpaper
    EXPECT_EQ(at(5, 5), kWhite);    // the view's child after the panel
}

TEST_F(SkinTest, PointsOutsideTheWindowShapeMissEveryElement) {
    ASSERT_TRUE(load(R"(
Element { id = "default" clipimage = "shape6x4.gif" }
Element { id = "v" x = 0 y = 0 width = 10 height = 10
    Button { id = "b" x = 0 y = 0 width = 10 height = 10 }
}
)",
                     {"shape6x4.gif"}));
    Element* b = skin.findElement("v")->findChild("b");
    EXPECT_TRUE(move(2, 2));
    EXPECT_TRUE(b->hasFlag(Element::MouseOver));
    EXPECT_FALSE(move(0, 0));
    EXPECT_FALSE(b->hasFlag(Element::MouseOver));
}

TEST_F(SkinTest, InputLineTypesUpTo220CharactersAndReportsEnter) {
    ASSERT_TRUE(load("Edit { id = \"eingabe\" x = 0 y = 0 width = 100 height = 20 }"));
    InputLine* input = skin.inputLine("eingabe");
    host.events.clear();
    for (int i = 0; i < 230; ++i)
        input->typeChar('a' + i % 26);
    EXPECT_EQ(input->text().size(), 220u);
    input->typeChar(31);
    input->typeChar(0xE4);
    EXPECT_EQ(input->text().size(), 220u);
    input->typeChar(8);
    input->typeChar(0xE4);
    EXPECT_EQ(input->text().back(), '\xE4');
    input->typeChar(13);
    EXPECT_TRUE(host.events.empty()); // queued until the next hit test
    move(500, 400);
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0].kind, ElementEvent::Enter);
    EXPECT_EQ(host.events[0].element, input);
}

TEST_F(SkinTest, InputLineShowsTheEndOfALongTextAndABlinkingCursor) {
    ASSERT_TRUE(load("Edit { id = \"eingabe\" x = 0 y = 0 width = 100 height = 20 fontsize = 8 "
                     "font = \"Arial\" }"));
    InputLine* input = skin.inputLine("eingabe");
    // Cells of 4 x 8: at most 20 characters fit in 100 - 20 pixels.
    for (int i = 0; i < 30; ++i)
        input->typeChar(i < 10 ? ' ' : 'x');
    host.now = 1000; // first half of the period: no cursor
    skin.drawAll(page);
    EXPECT_EQ(at(2, 10), kWhite); // the first shown character is an "x"
    EXPECT_EQ(at(82, 10), 0u);
    page.fillRect(0, 0, 639, 479, 0);
    host.now = 1300;
    skin.drawAll(page);
    EXPECT_EQ(at(82, 10), kWhite); // the cursor after the 20th cell
}

} // namespace
