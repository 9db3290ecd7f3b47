#include "SkinFixture.h"
#include "skin/ChatPane.h"
#include "skin/ScrollBar.h"
#include "skin/SimpleList.h"
#include "skin/SortedList.h"

namespace {

// Cells of the headless text drawer at Arial 16: 8 x 16 pixels.
class ChatTest : public SkinTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(load(R"(
LobbyChat { id = "lobbychat" x = 10 y = 10 width = 216 height = 64 lines = 3
    imagechatlock = "key4x2.gif" imagechatunlock = "key4x2.gif"
    Effect { id = "button_pushed" sound = "click.wav" }
    ScrollBar { id = "sb" width = 16 reverse = 1 slideunit = 1 }
}
)",
                         {"key4x2.gif"}));
        chat = skin.chatPane("lobbychat");
        ASSERT_NE(chat, nullptr);
    }
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (const auto& line : chat->lines())
            out.push_back(line.full());
        return out;
    }
    ChatPane* chat = nullptr;
};

TEST_F(ChatTest, LinesWrapBelowTheWidthLessForty) {
    // Wrap width 200 - 40: 19 cells of 8 fit below it.
    struct Case {
        std::string text, sender;
        std::vector<std::string> lines; // newest first
    } cases[] = {
        {std::string(45, 'x'),
         "",
         {std::string(7, 'x'), std::string(19, 'x'), std::string(19, 'x')}},
        {"aaaa bbbb cccc dddd eeee", "", {"dddd eeee", "aaaa bbbb cccc "}},
        {"hello", "Anna", {"Anna: hello"}},
        {"", "Anna", {"Anna"}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        chat->clear();
        EXPECT_EQ(chat->addLine(c.text, 0, 0xFFFFFF, 0, c.sender, 0x20C0C0), int(c.lines.size()));
        EXPECT_EQ(shown(), c.lines);
    }
    chat->clear();
    chat->addLine("hi", 0, 0xFFFFFF, 0, "Bo", 0x20C0C0);
    EXPECT_EQ(chat->lines()[0].prefix, "Bo: ");
    EXPECT_EQ(chat->lines()[0].text, "hi");
}

TEST_F(ChatTest, TheStoreKeepsItsNewestLines) {
    for (const char* text : {"one", "two", "three", "four"})
        chat->addLine(text, 0, 0xFFFFFF, 0, "", -1);
    EXPECT_EQ(shown(), (std::vector<std::string>{"four", "three", "two"}));
    EXPECT_EQ(chat->scrollBar()->total(), 3);
}

TEST_F(ChatTest, ScrollLockKeepsTheViewUntilTurnedOff) {
    chat->setMaxLines(50);
    for (int i = 0; i < 10; ++i)
        chat->addLine("line " + std::to_string(i), 0, 0xFFFFFF, 0, "", -1);
    EXPECT_EQ(chat->visibleLines(), 4);
    EXPECT_EQ(chat->bottomLine(), 0);
    // The lock button lies at the pane's bottom-right corner (210, 74).
    click(211, 74);
    EXPECT_TRUE(chat->scrollLock());
    EXPECT_EQ(host.sounds.size(), 1u);
    chat->addLine("new", 0, 0xFFFFFF, 0, "", -1);
    chat->addLine("newer", 0, 0xFFFFFF, 0, "", -1);
    EXPECT_EQ(chat->bottomLine(), 2); // "line 9" still at the bottom
    move(211, 74);
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "text <ChatAutoscrollOn>"),
              host.calls.end());
    click(211, 74);
    EXPECT_FALSE(chat->scrollLock());
    EXPECT_EQ(chat->bottomLine(), 2); // turning it off moves nothing yet
    chat->addLine("newest", 0, 0xFFFFFF, 0, "", -1);
    EXPECT_EQ(chat->bottomLine(), 0);
    // The wheel moves through older lines.
    move(50, 40, 0, 3);
    EXPECT_EQ(chat->bottomLine(), 3);
}

TEST_F(ChatTest, SelectionIsCopiedAcrossLinesAndFollowsNewLines) {
    chat->addLine("abcdef", 0, 0x0000FF, 0, "", -1);
    chat->addLine("ghijkl", 0, 0x0000FF, 0, "", -1);
    // Rows from the top: y = 10 + 4 + row * 16; "abcdef" is in row 2.
    move(20, 50, MouseInput::LeftButton);
    move(30, 66, MouseInput::LeftButton);
    move(30, 66);
    EXPECT_EQ(chat->selectedText(), "bcdefghi");
    skin.drawAll(page);
    // "abcdef" is drawn at y = 10 + 5 + 2 * 16; "b" selected, "a" not.
    EXPECT_EQ(at(18, 47), 0x001Fu); // slot 2 behind the selection
    EXPECT_EQ(at(21, 55), 0x7FFFu); // slot 4 text
    EXPECT_EQ(at(13, 55), 0x7C00u); // 0x0000FF goes to the drawer as is: red
    EXPECT_EQ(at(10, 47), 0u);
    chat->addLine("mnop", 0, 0xFFFFFF, 0, "", -1);
    EXPECT_EQ(chat->selectedText(), "bcdefghi");
    chat->addLine("qrst", 0, 0xFFFFFF, 0, "", -1); // "abcdef" leaves the store
    EXPECT_EQ(chat->selectedText(), "");
    // A click without a drag selects nothing.
    click(20, 66);
    EXPECT_EQ(chat->selectedText(), "");
}

class ListTest : public SkinTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(load(R"(
List { id = "list" x = 0 y = 0 width = 216 height = 100 font = "Arial" fontsize = 8
    ScrollBar { id = "sb" width = 16 }
}
)"));
        list = skin.list("list");
        list->addColumn("Name", 120, SortedList::AlignLeft);
        list->addColumn("Count", -1, SortedList::AlignRight);
        const char* names[] = {"beta", "Alpha", "gamma", "alpha"};
        const char* counts[] = {"3", "1", "2", "1"};
        for (int i = 0; i < 4; ++i) {
            list->setItem(i + 1, names[i], -1);
            list->setSubItem(i + 1, 1, counts[i]);
        }
        host.events.clear();
    }
    SortedList* list = nullptr;
};

TEST_F(ListTest, SortingIgnoresCaseKeepsInsertionOrderAndToggles) {
    EXPECT_EQ(list->columns()[1].width, 80);
    EXPECT_EQ(list->displayOrder(), (std::vector<int>{2, 4, 1, 3}));
    list->sortBy(0);
    EXPECT_EQ(list->displayOrder(), (std::vector<int>{3, 1, 4, 2}));
    // The sort key is the sort column, then the others: "1ALPHA" twice.
    list->sortBy(1);
    EXPECT_EQ(list->displayOrder(), (std::vector<int>{2, 4, 3, 1}));
    list->sortBy(1);
    EXPECT_EQ(list->displayOrder(), (std::vector<int>{1, 3, 4, 2}));
    // setItem replaces the row and empties its other cells.
    list->setItem(1, "beta", -1);
    EXPECT_EQ(list->item(1)->cells, (std::vector<std::string>{"beta", ""}));
    EXPECT_EQ(list->scrollBar()->total(), 4);
}

TEST_F(ListTest, BadColumnIsLoggedAndChangesNothing) {
    list->setSubItem(2, 5, "x");
    list->setSubItem(2, -1, "x");
    EXPECT_EQ(logLines(), (std::vector<std::string>{"SLV-SSI: invalid column index (5)",
                                                    "SLV-SSI: invalid column index (-1)"}));
    EXPECT_EQ(list->item(2)->cells[1], "1");
}

TEST_F(ListTest, ClicksSelectDoubleClicksAndRightClicks) {
    // Rows of 19 pixels, no header: row 0 is "Alpha" (2), row 1 "alpha" (4).
    host.now = 1000;
    click(10, 5);
    host.now = 1200;
    click(10, 5);
    host.now = 1300;
    click(10, 24);
    host.now = 1600;
    click(10, 24);
    move(10, 5, MouseInput::RightButton);
    move(10, 5);
    std::vector<std::pair<int, int>> seen;
    for (const ElementEvent& e : host.events)
        if (e.kind != ElementEvent::Cursor) {
            seen.emplace_back(e.kind, e.item);
            EXPECT_EQ(e.element, list);
        }
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{3, 2}, {6, 2}, {3, 4}, {3, 4}, {7, 2}}));
    EXPECT_EQ(list->selected(), 4);
    list->removeItem(4);
    EXPECT_EQ(list->selected(), 0);
}

TEST_F(ListTest, RowsArePaintedInTheirStateColoursAndColumns) {
    list->setItemColor(1, 0x00FF00);
    click(10, 5); // selects row 0
    move(10, 24); // hovers row 1
    skin.drawAll(page);
    EXPECT_EQ(at(150, 1), pixel15(0x646464)); // selected row background
    EXPECT_EQ(at(150, 20), 0x001Fu);          // hovered row background
    EXPECT_EQ(at(150, 40), 0u);
    // Cells of 4 x 8 at y = row + (19 - 8) / 2; names from x + 2.
    EXPECT_EQ(at(3, 9), 0x7FFFu);
    EXPECT_EQ(at(3, 47), 0x03E0u); // row 2 "beta" in its own colour
    // The count column is right-aligned and keeps a 6-pixel gap to the
    // scroll bar at x 200: its last cell covers 190..193.
    EXPECT_EQ(at(192, 9), 0x7FFFu);
    EXPECT_EQ(at(188, 9), pixel15(0x646464));
    for (int x = 194; x < 200; ++x)
        EXPECT_EQ(at(x, 9), pixel15(0x646464)) << x;
}

TEST_F(ListTest, TextTooWideForItsCellEndsInAnEllipsis) {
    // Cells of Arial 8 are 4 pixels wide.
    SkinFont font(FontDesc{"Arial", 8});
    SkinContext& ctx = skin.context();
    struct Case {
        std::string text;
        int room;
        std::string shown;
    } cases[] = {
        {"Morvex", 24, "Morvex"},      // fits exactly
        {"Morvex", 23, "Morv\x85"},    // four letters and the ellipsis
        {"Ann Morvex", 20, "Ann\x85"}, // the blank before the cut goes
        {"Morvex", 3, "\x85"},         // not even one letter fits
    };
    for (const Case& c : cases)
        EXPECT_EQ(font.elided(ctx, c.text, c.room), c.shown) << c.text << " in " << c.room;

    // In the list: the first column is 120 wide, its text starts 2 in, so
    // 29 cells of 4 fit; 30 letters end in an ellipsis, drawn in the last cell.
    list->setItem(9, std::string(30, 'z'), -1);
    skin.drawAll(page);
    const int row = 4 * SortedList::kRowHeight + 8;
    EXPECT_NE(at(2 + 28 * 4 + 1, row), 0u) << "the ellipsis";
    EXPECT_EQ(at(2 + 29 * 4 + 1, row), 0u) << "nothing after it";
}

TEST_F(SkinTest, GameChatLinesAreTwelvePixelsAndPlainListsReportGames) {
    ASSERT_TRUE(load(R"(
GameChat { id = "gamechat" x = 0 y = 0 width = 200 height = 60 }
GameList { id = "games" x = 300 y = 0 width = 100 height = 48 }
)"));
    ChatPane* chat = skin.chatPane("gamechat");
    EXPECT_EQ(chat->visibleLines(), 5);
    auto* games = static_cast<SimpleList*>(skin.findElement("games"));
    games->setEntries({{7, "Baltic", 2, 4}, {9, "North", 3, 0}});
    host.events.clear();
    click(310, 20); // rows of 16: the second entry
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0].kind, ElementEvent::Selection);
    EXPECT_EQ(host.events[0].item, 9);
    skin.drawAll(page);
    EXPECT_EQ(at(301, 20), 255u);    // the row under the mouse: pixel 255 ...
    EXPECT_EQ(at(300, 16), 0x7FFFu); // ... in a white outline
    // "(3)" right-aligned: its last cell (8 x 16) ends at the list's right edge.
    EXPECT_EQ(at(395, 24), 0x7FFFu);
    EXPECT_EQ(at(398, 24), 255u);
}

} // namespace
