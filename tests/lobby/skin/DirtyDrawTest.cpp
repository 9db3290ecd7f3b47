/*
 * Checks that the demo skin's incremental drawing matches full redraws. Two identical windows load
 * the same skin and get the same chat lines and list rows. Each step advances both clocks by the
 * same time and applies the same action to both. One window then draws only what changed with
 * drawChanged, and the other draws everything with drawAll. The two pages must be equal pixel for
 * pixel, and every pixel the incremental draw altered must lie inside one of the rectangles it
 * returned. A second test paints each element alone on a page filled with a marker colour and
 * checks that nothing lands outside the element's reported bounds.
 */
#include "SkinFixture.h"
#include "skin/ChatPane.h"
#include "skin/InfoPanel.h"
#include "skin/InputLine.h"
#include "skin/ScrollBar.h"
#include "skin/SortedList.h"

#include <cstring>
#include <functional>

namespace {

// One demo skin window: its host (with its own clock), page and skin.
struct Window {
    // host is declared before skin, so it is already built when skin receives it. The 16-bit page
    // is created in the body before the skin is given its DC.
    Window() : skin(host) {
        page.Create(nullptr, 640, 480, 16);
        page.SetTextDrawer(std::make_unique<MonoTextDrawer>(page));
        skin.setTextDrawer(page.GetDC());
    }
    RecordingHost host;
    CNUVWinGPage page;
    Skin skin;
};

// Forty chat lines, and every third one (i = 0, 3, 6, …) has no name. Each list gets 30 rows whose
// column 1 is i % 9, so row 10 shows "1".
void Fill(Skin& skin) {
    ChatPane* chat = skin.chatPane("lobbychat");
    for (int i = 0; i < 40; ++i)
        chat->addLine("line " + std::to_string(i) + " of the chat", 0, 0xFFFFFF, 0,
                      i % 3 ? "Anna" : "", 0x20C0C0);
    for (const char* name : {"channellist", "playerlist", "gamelist"}) {
        SortedList* list = skin.list(name);
        for (int i = 1; i <= 30; ++i) {
            list->setItem(i, std::string(name) + " row " + std::to_string(i), -1);
            list->setSubItem(i, 1, std::to_string(i % 9));
        }
    }
}

// Dereferences without a check; callers pass names of children the demo skin defines.
Element& Child(Skin& skin, const char* name) {
    return *skin.findElement("Main")->findChild(name);
}

int MidX(const Element& e) {
    return e.absX() + e.width() / 2;
}
int MidY(const Element& e) {
    return e.absY() + e.height() / 2;
}

// Two windows driven alike: one draws only what changed, the other draws
// everything every frame. After every step both pages must be equal, and
// every pixel that changed must lie in a rectangle the window is told of.
class DirtyDrawTest : public ::testing::Test {
protected:
    // Nothing has been drawn yet, so the first incremental draw must report the whole page as one
    // rectangle.
    void SetUp() override {
        SetLogDirectory(dir.path());
        const auto file = testsupport::DemoDir() / "lobby" / "skins" / "morvex" / "morvex.skn";
        for (Window* w : {&changed, &full}) {
            ASSERT_TRUE(w->skin.loadSkinFile(file.string()))
                << "the demo data is made by the target demo_lobby";
            ASSERT_TRUE(w->skin.requireElements());
            Fill(w->skin);
        }
        ASSERT_EQ(drawBoth(), (std::vector<PageRect>{{0, 0, 639, 479}}));
    }

    // The changed page is copied before drawChanged runs, so expectChangesInside can compare the
    // new pixels against this copy.
    std::vector<PageRect> drawBoth() {
        before.assign(changed.page.GetBits(), changed.page.GetBits() + bytes());
        std::vector<PageRect> rects = changed.skin.drawChanged(changed.page);
        full.skin.drawAll(full.page);
        return rects;
    }
    // Uses the pitch rather than width times two, since a row may hold more bytes than its pixels
    // need.
    std::size_t bytes() const {
        return static_cast<std::size_t>(changed.page.GetPitch()) * changed.page.GetHeight();
    }

    // Runs a step on both windows at the same time, draws, and compares.
    std::vector<PageRect> step(const std::string& name, std::uint32_t ms,
                               const std::function<void(Window&)>& action) {
        SCOPED_TRACE(name);
        // The clock is advanced before the action, so timed behaviour such as the cursor blink and
        // the animation moves the same way in both windows.
        for (Window* w : {&changed, &full}) {
            w->host.now += ms;
            action(*w);
        }
        std::vector<PageRect> rects = drawBoth();
        expectEqualPages(name);
        expectChangesInside(name, rects);
        return rects;
    }
    // The default step advances the clocks by 10 ms.
    std::vector<PageRect> step(const std::string& name,
                               const std::function<void(Window&)>& action) {
        return step(name, 10, action);
    }
    // Reports only the first difference to keep the output short.
    void expectEqualPages(const std::string& name) {
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (changed.page.getPixel(x, y) != full.page.getPixel(x, y)) {
                    ADD_FAILURE() << name << ": first difference at " << x << "," << y;
                    return;
                }
    }
    void expectChangesInside(const std::string& name, const std::vector<PageRect>& rects) {
        const auto* now = changed.page.GetBits();
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                // Two bytes per pixel; for example, with a pitch of 1280, pixel (10, 3) starts at
                // byte 3850.
                const std::size_t at =
                    static_cast<std::size_t>(y) * changed.page.GetPitch() + x * 2;
                if (std::memcmp(now + at, before.data() + at, 2) == 0)
                    continue;
                bool inside = false;
                // Rectangle edges are inclusive on all four sides.
                for (const PageRect& r : rects)
                    inside |= x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
                if (!inside) {
                    ADD_FAILURE() << name << ": " << x << "," << y << " changed unannounced";
                    return;
                }
            }
    }
    // Overlapping rectangles are counted twice.
    static long long Area(const std::vector<PageRect>& rects) {
        long long area = 0;
        for (const PageRect& r : rects)
            area += r.area();
        return area;
    }

    testsupport::TempDir dir;
    Window changed, full;
    std::vector<std::uint8_t> before;
};

TEST_F(DirtyDrawTest, ScriptedSessionDrawsAsAFullRedrawWouldAndOnlyWhereItChanged) {
    // Builds an action that hit-tests one point; buttons 0 means none is held, and a nonzero wheel
    // value scrolls.
    auto move = [](int x, int y, std::uint32_t buttons = 0, int wheel = 0) {
        return [=](Window& w) { w.skin.hitTest(x, y, buttons, wheel); };
    };
    Window& c = changed;
    Element& newgame = Child(c.skin, "newgame");
    SortedList& players = *c.skin.list("playerlist");
    ChatPane& chat = *c.skin.chatPane("lobbychat");
    // Five pixels into the third row below the list's header.
    const int rowY = players.absY() + players.headerHeight() + SortedList::kRowHeight * 2 + 5;

    // Nothing changes: nothing is drawn or shown (the cursor's phase stays).
    EXPECT_TRUE(step("idle", [](Window&) {}).empty());
    step("hover a button", move(MidX(newgame), MidY(newgame)));
    step("press it", move(MidX(newgame), MidY(newgame), MouseInput::LeftButton));
    // The button is still held while the pointer moves off the button, and it is then released
    // elsewhere.
    step("leave pressed", move(10, 470, MouseInput::LeftButton));
    step("release", move(10, 470));
    step("hover a row", move(MidX(players), rowY));
    step("next row", move(MidX(players), rowY + SortedList::kRowHeight));
    step("click it", move(MidX(players), rowY, MouseInput::LeftButton));
    step("release on it", move(MidX(players), rowY));
    step("wheel the list", move(MidX(players), rowY, 0, -3));
    step("sort it", [](Window& w) { w.skin.list("playerlist")->sortBy(0); });
    step("a row goes", [](Window& w) { w.skin.list("playerlist")->removeItem(7); });
    step("a row colours", [](Window& w) { w.skin.list("playerlist")->setItemColor(8, 0x00FF00); });
    ScrollBar& bar = *players.scrollBar();
    step("drag the thumb", move(MidX(bar), bar.absY() + bar.height() / 2, MouseInput::LeftButton));
    step("drop it", move(MidX(bar), bar.absY() + bar.height() / 2));
    for (char ch : std::string("hi there"))
        step(std::string("type ") + ch,
             [ch](Window& w) { w.skin.inputLine("eingabe")->typeChar(ch); });
    step("backspace", [](Window& w) { w.skin.inputLine("eingabe")->typeChar(8); });
    // 250 ms lets the input line's cursor change phase.
    const auto blink = step("cursor blinks", 250, [](Window&) {});
    EXPECT_FALSE(blink.empty());
    // Only the cursor's cell, not the line.
    EXPECT_LT(Area(blink), c.skin.inputLine("eingabe")->paintBounds().area() / 4);
    step("sent", [](Window& w) { w.skin.inputLine("eingabe")->clear(); });
    step("a chat line arrives", [](Window& w) {
        w.skin.chatPane("lobbychat")->addLine("news", 1, 0xC8C8C8, 0, "Bo", -1);
    });
    step("scroll the chat", move(MidX(chat), MidY(chat), 0, 2));
    step("select in it", move(chat.absX() + 30, chat.absY() + 20, MouseInput::LeftButton));
    step("drag the selection", move(chat.absX() + 90, chat.absY() + 60, MouseInput::LeftButton));
    step("let go", move(chat.absX() + 90, chat.absY() + 60));
    // Two pixels past the chat pane's bottom-right corner.
    const int lockX = chat.absX() + chat.width() + 2, lockY = chat.absY() + chat.height() + 2;
    step("hover the lock", move(lockX, lockY));
    step("press the lock", move(lockX, lockY, MouseInput::LeftButton));
    step("scroll lock on", move(lockX, lockY));
    step("a line while locked",
         [](Window& w) { w.skin.chatPane("lobbychat")->addLine("quiet", 0, 0xFFFFFF, 0, "", -1); });
    step("hide a button", [](Window& w) { w.skin.hideElement("newgame"); });
    step("show it again", [](Window& w) { w.skin.showElement("newgame"); });

    // The animation runs on the hit tests of the logic steps; each frame
    // dirties its own rectangle and nothing else.
    // The input line's cursor blinks meanwhile, in its own rectangle.
    InfoPanel& info = *c.skin.infoPanel("gameinfo");
    // Taken once, because the cursor may blink during the animation steps and dirty this
    // rectangle.
    const PageRect cursor = c.skin.inputLine("eingabe")->paintBounds();
    step("mouse away", move(5, 470));
    int frames = 0;
    // Each 50 ms step may dirty only the union of the old and new frame rectangles, or the cursor.
    // If the frame did not change, the frame rectangle is emptied, so only the cursor remains
    // allowed.
    for (int i = 0; i < 12; ++i) {
        const int shown = info.currentFrame();
        const auto rects = step("animation", 50, move(5, 470));
        PageRect frame = info.frameRect(shown).united(info.frameRect(info.currentFrame()));
        if (info.currentFrame() == shown)
            frame = {};
        else
            ++frames;
        for (const PageRect& r : rects)
            EXPECT_TRUE(r.united(frame) == frame || r.united(cursor) == cursor)
                << "beyond the frame and the cursor";
    }
    // More than two frame changes over 600 ms are required, so the animation must actually
    // advance.
    EXPECT_GT(frames, 2);
    step("game information", [](Window& w) {
        std::string text;
        for (int i = 0; i < 30; ++i)
            text += "\\LLine " + std::to_string(i) + "\r";
        w.skin.showGameInfo(text);
    });
    step("scroll it", move(MidX(info), MidY(info), 0, -2));
    step("information gone", [](Window& w) { w.skin.showGameInfo(""); });
}

// Everything an element draws lies within what it reports as its bounds;
// otherwise a change would leave old pixels behind outside them.
TEST_F(DirtyDrawTest, ElementsDrawOnlyInsideTheirBounds) {
    Skin& skin = changed.skin;
    CNUVWinGPage& page = changed.page;
    // The panel is cleared and a character is typed first, so both elements are drawn in a known
    // state.
    skin.showGameInfo("");
    skin.inputLine("eingabe")->typeChar('x');
    constexpr std::uint32_t kUntouched = 0x8000; // no colour the drawing makes
    auto check = [&](Element& element, bool wallpaper) {
        SCOPED_TRACE(element.name());
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                page.setPixel(x, y, kUntouched);
        if (wallpaper)
            element.paintWallpaper(page);
        else
            element.paint(page);
        // Wallpaper is checked against the element's own rectangle, and a full paint against its
        // tree bounds, which take in its children.
        const PageRect bounds = wallpaper ? element.rect() : element.treeBounds();
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (page.getPixel(x, y) != kUntouched && !(x >= bounds.left && x <= bounds.right &&
                                                           y >= bounds.top && y <= bounds.bottom)) {
                    ADD_FAILURE() << "drawn at " << x << "," << y;
                    return;
                }
    };
    // Each top-level element is checked for both wallpaper and paint, and each of its direct
    // children for paint only.
    for (const auto& element : skin.elements()) {
        check(*element, true);
        check(*element, false);
        for (const auto& child : element->children())
            check(*child, false);
    }
}

} // namespace
