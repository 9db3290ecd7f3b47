/*
 * Fills a loaded skin with demonstration content before it is drawn. fillSampleContent first
 * visits every element: chat panes get fillChat, and simple lists get three entries. It then calls
 * fillLists for the named sorted lists, types a greeting into the input line and sets the
 * information panel text. Colours come from each element's own colour slots, with fixed fallbacks
 * when a slot is unset.
 */
#include "SampleContent.h"

#include "skin/ChatPane.h"
#include "skin/Element.h"
#include "skin/InputLine.h"
#include "skin/SimpleList.h"
#include "skin/Skin.h"
#include "skin/SkinNames.h"
#include "skin/SortedList.h"

namespace {

// Every sender's name is drawn in this single colour.
constexpr std::int32_t kSenderColor = 0x20C0C0;

// The colours the session gives each kind of chat line, from the pane's slots.
void fillChat(ChatPane& chat) {
    // colorOr gives the pane's colour for the slot, or the fallback when the slot has none.
    std::int32_t system = chat.colorOr(ColorSlot::System, 0xC8C8C8);
    std::int32_t message = chat.colorOr(ColorSlot::Message, 0xFFFFFF);
    std::int32_t emote = chat.colorOr(ColorSlot::Emote, 0x00E0FF);
    std::int32_t whisper = chat.colorOr(ColorSlot::PrivateMessage, 0xFFA0A0);
    // The second argument is 2 for joining and welcome lines, 0 for messages, 1 for the whisper
    // and 4 for the emote. Lines without a sender pass an empty name and -1 as the name colour.
    chat.addLine("Welcome to the lobby, Anna!", 2, system, 0, "", -1);
    chat.addLine("Good evening, everyone.", 0, message, 0, "Anna", kSenderColor);
    chat.addLine("Evening! Anyone up for a game around the Baltic? Two seats are still free "
                 "and we start as soon as four captains are aboard.",
                 0, message, 0, "Bertram", kSenderColor);
    chat.addLine("Bertram raises the sails.", 4, emote, 0, "", -1);
    chat.addLine("I'll join after this round.", 1, whisper, 0, "Carla", kSenderColor);
    chat.addLine("Dietrich has joined the channel.", 2, system, 0, "", -1);
    chat.addLine("Prices of cloth in Visby are rising again.", 0, message, 0, "Dietrich",
                 kSenderColor);
    // More than the pane holds, so its scroll bar shows a thumb.
    chat.addLine("Then I'll sell mine in Riga.", 0, message, 0, "Elke", kSenderColor);
    chat.addLine("Frederik has joined the channel.", 2, system, 0, "", -1);
    chat.addLine("Anyone seen the pirates near Gotland?", 0, message, 0, "Frederik", kSenderColor);
    chat.addLine("Only their sails, far off.", 0, message, 0, "Anna", kSenderColor);
    chat.addLine("Gesa has joined the channel.", 2, system, 0, "", -1);
    chat.addLine("Good evening! Is the Baltic run still open?", 0, message, 0, "Gesa",
                 kSenderColor);
    chat.addLine("One seat left, come aboard.", 0, message, 0, "Bertram", kSenderColor);
    chat.addLine("Hinrich has joined the channel.", 2, system, 0, "", -1);
}

void fillLists(Skin& skin) {
    // list returns null when the skin has no such list, so that list is skipped.
    if (SortedList* channels = skin.list(skin_names::kChannelList)) {
        const char* names[] = {"Lobby", "Traders", "Beginners", "(Guild hall)"};
        const char* counts[] = {"12", "3", "5", "2"};
        for (int i = 0; i < 4; ++i) {
            // Items are numbered from 1. Only the bracketed fourth channel gets the explicit
            // colour 0xFFFF20; the others pass -1.
            channels->setItem(i + 1, names[i], i == 3 ? 0xFFFF20 : -1);
            // Column 1 holds each channel's user count.
            channels->setSubItem(i + 1, 1, counts[i]);
        }
    }
    if (SortedList* players = skin.list(skin_names::kPlayerList)) {
        struct P {
            const char* name;
            const char* room;
            int slot;
        } people[] = {{"Anna", "Lobby", ColorSlot::Text},
                      {"Bertram", "Baltic run", ColorSlot::Playing},
                      {"Carla", "Lobby", ColorSlot::Text},
                      {"(Dietrich)", "Traders", ColorSlot::Away},
                      {"Elke", "Beginners", ColorSlot::Timeout},
                      {"Frederik", "Baltic run", ColorSlot::Playing},
                      {"Gesa", "Lobby", ColorSlot::Text},
                      {"Hinrich", "Lobby", ColorSlot::Text}};
        // Players are numbered 1 to 8 in table order. Each name colour is looked up from the
        // list's own slot, so the skin decides how playing, away and timed-out players look.
        int number = 1;
        for (const P& p : people) {
            players->setItem(number, p.name, players->color(p.slot));
            players->setSubItem(number, 1, p.room);
            ++number;
        }
    }
    if (SortedList* games = skin.list(skin_names::kGameList)) {
        const char* names[] = {"Baltic run", "North Sea league", "(Closed circle)"};
        const char* counts[] = {"2/4", "1/6", "3/3"};
        for (int i = 0; i < 3; ++i) {
            // Games are numbered from 100, and the bracketed third game gets 0xFFFF20.
            games->setItem(100 + i, names[i], i == 2 ? 0xFFFF20 : -1);
            games->setSubItem(100 + i, 1, counts[i]);
        }
    }
}

} // namespace

void fillSampleContent(Skin& skin) {
    for (const auto& element : skin.elements()) {
        // The static_cast relies on type() naming the element's real class.
        if (element->type() == ElementType::LobbyChat || element->type() == ElementType::GameChat)
            fillChat(static_cast<ChatPane&>(*element));
        // Player and game elements of the SimpleList kind get the same three fixed entries.
        if (element->type() == ElementType::PlayerList || element->type() == ElementType::GameList)
            static_cast<SimpleList&>(*element).setEntries(
                {{1, "Anna", 1, 4}, {2, "Bertram", 2, 0}, {3, "Carla", 3, 6}});
    }
    fillLists(skin);
    // Each byte is cast to unsigned char so that bytes above 127 never reach typeChar as negative
    // values.
    if (InputLine* input = skin.inputLine(skin_names::kInput))
        for (char c : std::string("Hello everyone"))
            input->typeChar(static_cast<unsigned char>(c));
    // The text uses the panel's backslash markup, with \r between lines.
    skin.showGameInfo("\\Z\\F\\C(255,220,120)Baltic run\\F\r"
                      "\\S\\LHost:\\T(80)Bertram\r"
                      "Players:\\T(80)2 of 4\r"
                      "Map:\\T(80)\\KEastern trade routes\\K\r"
                      "\\C(160,200,255)Start money 50000, no pirates.\r"
                      "\\RGood winds!");
}
