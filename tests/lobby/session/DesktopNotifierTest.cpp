// When the lobby tells the desktop about an event, and what it says.
#include "app/session/DesktopNotifier.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

struct SentNotice {
    std::string summary;
    std::string body;
};

// Records each notice instead of showing it, so the test can count and inspect them.
class RecordingSender : public NoticeSender {
public:
    void send(const std::string& summary, const std::string& body) override {
        sent.push_back({summary, body});
    }
    std::vector<SentNotice> sent;
};

TEST(DesktopNotifier, NotifiesOnlyWhenTheLobbyIsOutOfSightAndTheUserWantsIt) {
    // minimised, game running, enabled -> notify; the same for every kind.
    const struct {
        // Expected: notify only when enabled and the lobby is minimised or a game is running.
        bool minimized, gameRunning, enabled, expected;
    } cases[] = {
        {false, false, true, false}, {true, false, true, true},    {false, true, true, true},
        {true, true, true, true},    {false, false, false, false}, {true, false, false, false},
        {false, true, false, false}, {true, true, false, false},
    };
    RecordingSender sender;
    NoticeSituation situation;
    // The notifier takes a sender, a lookup from text key to a "%s" template, and a function
    // giving the current situation. Capturing situation by reference lets each case change what
    // the notifier sees.
    DesktopNotifier notifier(
        sender, [](const std::string& key) { return key + " %s"; },
        [&situation] { return situation; });
    for (NoticeKind kind :
         {NoticeKind::PrivateMessage, NoticeKind::JoinedOwnGame, NoticeKind::NameMentioned}) {
        for (const auto& c : cases) {
            situation = {c.minimized, c.gameRunning, c.enabled};
            // ShouldNotify must agree with what notice actually sends.
            EXPECT_EQ(ShouldNotify(kind, situation), c.expected)
                << static_cast<int>(kind) << " minimised " << c.minimized << " game "
                << c.gameRunning << " enabled " << c.enabled;
            sender.sent.clear();
            notifier.notice(kind, "anna", "hello");
            EXPECT_EQ(sender.sent.size(), c.expected ? 1u : 0u);
        }
    }
}

TEST(DesktopNotifier, SummaryNamesTheSenderAndTheBodyHoldsTheFirstWords) {
    RecordingSender sender;
    DesktopNotifier notifier(
        sender,
        [](const std::string& key) {
            // The NameMentioned key falls through to the last template.
            return key == "NoticePrivateMessage" ? "%s whispers"
                   : key == "NoticeJoinedGame"   ? "%s joined"
                                                 : "%s mentioned you";
        },
        [] {
            return NoticeSituation{true, false, true};
        });
    // The newline inside the text becomes a space in the body.
    notifier.notice(NoticeKind::PrivateMessage, "anna", "ready\nwhen you are");
    notifier.notice(NoticeKind::JoinedOwnGame, "ben", "Duell");
    notifier.notice(NoticeKind::NameMentioned, "carl", "bob, %s %n");
    ASSERT_EQ(sender.sent.size(), 3u);
    EXPECT_EQ(sender.sent[0].summary, "anna whispers");
    EXPECT_EQ(sender.sent[0].body, "ready when you are");
    EXPECT_EQ(sender.sent[1].summary, "ben joined");
    EXPECT_EQ(sender.sent[1].body, "Duell");
    // The line is text, never a format.
    EXPECT_EQ(sender.sent[2].body, "bob, %s %n");
}

TEST(DesktopNotifier, FirstWordsCutAtAWordAndMarkTheCut) {
    EXPECT_EQ(FirstWords("short line", 80), "short line");
    // "one two three" is 13 characters, over the limit of 12, so the cut falls back to the last
    // space before it and "..." is added beyond the limit.
    EXPECT_EQ(FirstWords("one two three four", 12), "one two...");
    // With no space inside the limit, the cut falls mid-word at 5 characters.
    EXPECT_EQ(FirstWords("abcdefghijklmnop", 5), "abcde...");
    EXPECT_EQ(FirstWords("", 5), "");
}

TEST(DesktopNotifier, MentionIsTheNameAsAWordOfItsOwn) {
    const struct {
        const char* text;
        bool mentioned;
    } cases[] = {
        {"bob", true},     {"hi bob", true},
        {"Hi Bob!", true}, {"BOB: ready?", true},
        {"(bob)", true},   {"bobby is here", false},
        {"jimbob", false}, {"bob_2 is here", false},
        {"", false},       {"b", false},
        {"bo", false},     {"meet bob2", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MentionsName(c.text, "bob"), c.mentioned) << c.text;
    // An empty name never counts as mentioned.
    EXPECT_FALSE(MentionsName("anything", ""));
}

} // namespace
