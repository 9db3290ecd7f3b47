// The session logic through a real morvex-server on loopback, and through a
// scripted peer for what the server never sends.
#include "SessionLobby.h"
#include "app/session/FillText.h"
#include "lobby/Loopback.h"
#include "net/Packets.h"
#include "net/QuillonRoom.h"

#include <arpa/inet.h>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Row = RecordingLobbyWindow::Row;

TEST(FillText, FillsOnlyStringAndNumberPlaces) {
    EXPECT_EQ(FillText("%s on %s", {"alice", "Hafen"}), "alice on Hafen");
    EXPECT_EQ(FillText("%d%% of %s", {"5", "x"}), "5% of x");
    // Places without a value stay empty; other directives are left alone.
    EXPECT_EQ(FillText("%s and %s, %n %x", {"a"}), "a and , %n %x");
}

TEST_F(SessionLobby, PlayersChatAndDepartures) {
    StartServer();
    SessionPlayer& alice = Connect("alice");
    SessionPlayer& bob = Connect("bob");
    alice.window.listColors[{LobbyList::Players, 19}] = 0x123456;

    EXPECT_EQ(alice.window.title, "alice on Hafen");
    ASSERT_TRUE(SeesChat(alice, "bob has arrived."));
    EXPECT_EQ(alice.window.chat.back().kind, kChatSystem);
    EXPECT_EQ(alice.window.chat.back().color, 15);
    // Welcomes are for arrivals: alice was there before bob.
    EXPECT_TRUE(bob.window.hasChat("bob has arrived."));
    EXPECT_FALSE(bob.window.hasChat("alice has arrived."));
    EXPECT_EQ(alice.window.cell(LobbyList::Players, 2, 0), "bob");
    EXPECT_EQ(alice.window.cell(LobbyList::Players, 2, 1), "Lobby");
    EXPECT_EQ(bob.window.cell(LobbyList::Players, 1, 0), "alice");

    // Public lines, emotes, hidden slash lines and control characters.
    bob.session.SubmitChatLine("hallo\x01 ihr");
    bob.session.SubmitChatLine("/me winkt");
    bob.session.SendChatMessage("/xyz geheim");
    bob.session.SubmitChatLine("/nosend");
    bob.session.SubmitChatLine("ende");
    ASSERT_TRUE(SeesChat(alice, "ende"));
    EXPECT_EQ(bob.window.inputCleared, 4); // SendChatMessage is no edit line
    const auto& chat = alice.window.chat;
    auto hallo =
        std::find_if(chat.begin(), chat.end(), [](auto& l) { return l.text == "hallo ihr"; });
    ASSERT_NE(hallo, chat.end());
    EXPECT_EQ(hallo->kind, kChatPublic);
    EXPECT_EQ(hallo->sender, "bob");
    EXPECT_EQ(hallo->senderColor, 0x20C0C0);
    EXPECT_EQ(hallo->color, 16);
    auto emote = std::next(hallo);
    EXPECT_EQ(emote->text, "bob winkt");
    EXPECT_EQ(emote->kind, kChatEmote);
    EXPECT_EQ(emote->color, 17);
    EXPECT_EQ(emote->sender, "");
    EXPECT_EQ(std::next(emote)->text, "ende"); // neither slash line shows

    // An ignored sender shows nothing, public or private.
    alice.window.ignored = {"bob"};
    bob.session.SubmitChatLine("ignoriert");
    bob.session.SendPrivateMessage("psst", alice.Number());
    bob.session.SubmitChatLine("/e ruft");
    ASSERT_TRUE(SeesChat(bob, "bob ruft"));
    // Once alice sees her own line, bob's earlier ones have reached her.
    alice.session.SubmitChatLine("sync");
    ASSERT_TRUE(SeesChat(alice, "sync"));
    alice.window.ignored.clear();
    bob.session.SendPrivateMessage("nur du", alice.Number());
    ASSERT_TRUE(SeesChat(alice, "nur du"));
    EXPECT_FALSE(alice.window.hasChat("ignoriert"));
    EXPECT_FALSE(alice.window.hasChat("psst"));
    EXPECT_FALSE(alice.window.hasChat("bob ruft"));
    EXPECT_EQ(alice.window.chat.back().kind, kChatPrivate);
    EXPECT_EQ(alice.window.chat.back().sender, "bob te dice");
    EXPECT_EQ(alice.window.chat.back().senderColor, 0xFFFFFF);
    EXPECT_EQ(alice.window.chat.back().color, 18);
    EXPECT_EQ(alice.window.sounds, std::vector<std::string>{"private_message"});

    // Away: one request until the server confirms it.
    bob.session.ToggleSleep();
    bob.session.ToggleSleep();
    EXPECT_TRUE(bob.session.AwayPending());
    ASSERT_TRUE(Until([&] { return alice.window.cell(LobbyList::Players, 2, 0) == "(bob)"; }));
    EXPECT_EQ(alice.window.row(LobbyList::Players, 2)->color, 0x123456);
    ASSERT_TRUE(Until([&] { return !bob.session.AwayPending(); }));
    EXPECT_EQ(bob.Own()->GetStatus() & 0x10u, 0x10u);

    // A server message: a room without a name is refused with one.
    alice.session.CreateMatchRoom(3, 2, "", "");
    ASSERT_TRUE(SeesChat(alice, "A room name needs 1 to 240 characters."));
    EXPECT_EQ(alice.window.chat.back().sender, "");
    EXPECT_EQ(alice.window.chat.back().senderColor, 0x20C0C0);

    // Departure: a leave line, the row goes; the one who left sees empty lists.
    bob.session.StopClient();
    ASSERT_TRUE(SeesChat(alice, "bob has left."));
    EXPECT_EQ(alice.window.row(LobbyList::Players, 2), nullptr);
    EXPECT_TRUE(bob.window.lists[LobbyList::Players].empty());
    EXPECT_TRUE(bob.window.lists[LobbyList::Channels].empty());
    EXPECT_EQ(bob.session.OwnRecord(), nullptr);
}

TEST_F(SessionLobby, RoomsCountsRefusalsAndGameInformation) {
    StartServer();
    SessionPlayer& alice = Connect("alice");
    SessionPlayer& bob = Connect("bob");
    SessionPlayer& carol = Connect("carol");

    // Logged in, nothing launched: "newgame" shows.
    bob.session.UpdateGameButtons();
    EXPECT_TRUE(bob.window.shown.count("newgame"));

    alice.session.CreateMatchRoom(3, 2, "Duell", "geheim");
    ASSERT_TRUE(Until([&] { return bob.window.row(LobbyList::Games, 2) != nullptr; }));
    const Row* duell = bob.window.row(LobbyList::Games, 2);
    EXPECT_EQ(duell->cells[0], "(Duell)");
    EXPECT_EQ(duell->color, 0xFFFF20);
    ASSERT_TRUE(Until([&] { return alice.Game() == 2; }));
    EXPECT_EQ(alice.window.cell(LobbyList::Players, 1, 1), "Duell");

    // A channel counts its players: "%d".
    carol.session.CreateMatchRoom(0, 0, "Kontor", "");
    ASSERT_TRUE(Until([&] { return bob.window.cell(LobbyList::Channels, 3, 1) == "1"; }));
    EXPECT_EQ(bob.window.cell(LobbyList::Channels, 3, 0), "Kontor");
    EXPECT_EQ(bob.window.cell(LobbyList::Players, carol.Number(), 1), "Kontor");

    // bob joins with the password.
    bob.session.SetJoinPending(true);
    bob.session.SelectGame(2, "geheim");
    ASSERT_TRUE(Until([&] { return bob.Game() == 2; }));
    EXPECT_FALSE(bob.session.JoinPending());
    EXPECT_EQ(bob.session.RoomPassword(2), "geheim");
    // Counts of a game are its confirmed players: "%d/%d".
    EXPECT_EQ(bob.window.cell(LobbyList::Games, 2, 1), "0/2");
    alice.session.SendAction(kActionConfirmedPlayers, 2);
    ASSERT_TRUE(Until([&] { return bob.window.cell(LobbyList::Games, 2, 1) == "2/2"; }));

    // Refusals show only for a join the user asked for.
    carol.session.SelectGame(2, "geheim"); // full, and no join pending
    carol.session.SubmitChatLine("sync");
    ASSERT_TRUE(SeesChat(carol, "sync"));
    EXPECT_TRUE(carol.window.boxes.empty());
    carol.session.SetJoinPending(true);
    carol.session.SelectGame(2, "geheim");
    ASSERT_TRUE(Until([&] { return !carol.window.boxes.empty(); }));
    EXPECT_EQ(carol.window.boxes[0].text, "WarningGameFull");
    EXPECT_EQ(carol.window.boxes[0].title, "WarningTitle");
    EXPECT_FALSE(carol.session.JoinPending());
    carol.session.SubmitChatLine("/toggledebug");
    carol.session.SetJoinPending(true);
    carol.session.SelectGame(99, "");
    ASSERT_TRUE(SeesChat(carol, "ChatGameDoesNotExist"));
    EXPECT_EQ(carol.window.chat.back().kind, kChatDebug);
    EXPECT_FALSE(carol.session.JoinPending());

    // The game information: shown for the game asked for only.
    alice.session.SendGameInfo("-connect 127.0.0.1:4711");
    ASSERT_TRUE(Until([&] {
        const MatchRoom* room = bob.session.FindMatchRoom(2);
        return room && (room->GetStatus() & kRoomStarted);
    }));
    carol.session.RequestGameInfo(2);
    ASSERT_TRUE(Until([&] { return carol.window.gameInfo == "-connect 127.0.0.1:4711"; }));
    EXPECT_EQ(carol.session.ShownInfoGame(), 2u);

    // Selecting clears the own display; a destroyed game takes its row.
    carol.session.SelectGame(1, "");
    ASSERT_TRUE(Until([&] { return carol.Lobby() == 1; }));
    EXPECT_EQ(carol.window.gameInfo, "");
    ASSERT_TRUE(Until([&] { return alice.window.row(LobbyList::Channels, 3) == nullptr; }));
    carol.session.RequestGameInfo(2);
    ASSERT_TRUE(Until([&] { return carol.window.gameInfo == "-connect 127.0.0.1:4711"; }));
    for (SessionPlayer* p : {&alice, &bob})
        p->session.SelectGame(1, "");
    ASSERT_TRUE(Until([&] { return carol.window.row(LobbyList::Games, 2) == nullptr; }));
    EXPECT_EQ(carol.window.gameInfo, "");
    EXPECT_EQ(carol.session.ShownInfoGame(), 0u);
    EXPECT_NE(std::find(carol.window.calls.begin(), carol.window.calls.end(), "resort games"),
              carol.window.calls.end());
    // Selecting the room one is in sends nothing and clears the pending join.
    alice.session.SetJoinPending(true);
    EXPECT_EQ(alice.session.SelectGame(0, ""), 0);
    EXPECT_FALSE(alice.session.JoinPending());
}

// The session reports whispers, mentions of the own name and players
// joining the own game; nothing else.
TEST_F(SessionLobby, ReportsWhispersMentionsAndJoinsOfTheOwnGame) {
    struct Recorded : PlayerNotices {
        void notice(NoticeKind kind, const std::string& sender, const std::string& text) override {
            seen.push_back({kind, sender + ": " + text});
        }
        std::vector<std::pair<NoticeKind, std::string>> seen;
    } notices;
    StartServer();
    SessionPlayer& bob = Connect("bob");
    SessionPlayer& anna = Connect("anna");
    bob.session.SetNotices(&notices);

    anna.session.SendPrivateMessage("psst", bob.Number());
    anna.session.SendChatMessage("bobby and jimbob are not bob's names"); // one mention
    anna.session.SendChatMessage("nothing for him");
    anna.session.SendChatMessage("/ignored bob"); // a slash line is not shown
    bob.session.SendChatMessage("bob talks about bob");
    anna.session.SendChatMessage("/me waves at Bob");
    ASSERT_TRUE(SeesChat(bob, "anna waves at Bob"));
    // anna opens a game: not bob's.
    anna.session.CreateMatchRoom(3, 2, "Andere", "");
    ASSERT_TRUE(Until([&] { return anna.Game() != 0; }));
    anna.session.SelectGame(1, "");
    ASSERT_TRUE(Until([&] { return anna.Game() == 0 && bob.Game() == 0; }));
    bob.session.CreateMatchRoom(3, 2, "Duell", "");
    ASSERT_TRUE(Until([&] { return bob.Game() != 0; }));
    anna.session.SelectGame(bob.Game(), "");
    ASSERT_TRUE(Until([&] { return notices.seen.size() == 4; }));

    const std::vector<std::pair<NoticeKind, std::string>> expected = {
        {NoticeKind::PrivateMessage, "anna: psst"},
        {NoticeKind::NameMentioned, "anna: bobby and jimbob are not bob's names"},
        {NoticeKind::NameMentioned, "anna: /me waves at Bob"},
        {NoticeKind::JoinedOwnGame, "anna: Duell"},
    };
    EXPECT_EQ(notices.seen, expected);
}

// After a lost connection the next login goes back to the channel the
// player was in, with the password he gave it, and not into his game; when
// the server restarted and the channel is gone, the chat says so.
TEST_F(SessionLobby, ReconnectReturnsToTheChannel) {
    StartServer();
    SessionPlayer& alice = Connect("alice");
    SessionPlayer& bob = Connect("bob");
    for (SessionPlayer* p : {&alice, &bob})
        p->window.texts.insert(
            {{"ChatBackInChannel", "back in %s"}, {"ChatChannelGone", "%s gone"}});
    alice.session.CreateMatchRoom(0, 0, "Kontor", "geheim");
    ASSERT_TRUE(Until([&] { return alice.Lobby() == 2 && bob.session.FindMatchRoom(2); }));
    bob.session.SetJoinPending(true);
    bob.session.SelectGame(2, "geheim");
    ASSERT_TRUE(Until([&] { return bob.Lobby() == 2; }));
    bob.session.CreateMatchRoom(3, 2, "Duell", "");
    ASSERT_TRUE(Until([&] { return bob.Game() == 3; }));

    // The server keeps running; only bob's connection ends.
    const std::uint16_t bobBefore = bob.Number();
    bob.session.StopClient();
    ASSERT_TRUE(Until([&] { return alice.session.FindClient(bobBefore) == nullptr; }));
    Login(bob, "bob");
    ASSERT_TRUE(Until([&] { return bob.Lobby() == 2; })) << "bob is not back in Kontor";
    EXPECT_TRUE(SeesChat(bob, "back in Kontor"));
    EXPECT_EQ(bob.Game(), 0) << "a game room is not re-entered";
    EXPECT_TRUE(bob.window.boxes.empty()) << "the password was refused";
    EXPECT_EQ(bob.window.cell(LobbyList::Players, bob.Number(), 1), "Kontor");

    // The channel's creator gave its password when he opened it.
    const std::uint16_t aliceBefore = alice.Number();
    alice.session.StopClient();
    ASSERT_TRUE(Until([&] { return bob.session.FindClient(aliceBefore) == nullptr; }));
    Login(alice, "alice");
    ASSERT_TRUE(Until([&] { return alice.Lobby() == 2; })) << "alice is not back in Kontor";
    EXPECT_TRUE(SeesChat(alice, "back in Kontor"));
    EXPECT_TRUE(alice.window.boxes.empty()) << "the password was refused";

    // Back once; a plain login afterwards stays where the server puts it.
    const std::size_t lines = bob.window.chat.size();
    bob.session.SelectGame(1, "");
    ASSERT_TRUE(Until([&] { return bob.Lobby() == 1; }));
    for (std::size_t i = lines; i < bob.window.chat.size(); ++i)
        EXPECT_EQ(bob.window.chat[i].text.find("back in"), std::string::npos);

    // The server restarts: Kontor is gone.
    bob.session.SelectGame(2, "geheim");
    ASSERT_TRUE(Until([&] { return bob.Lobby() == 2; }));
    alice.session.StopClient();
    bob.session.StopClient();
    server.reset();
    StartServer();
    Login(bob, "bob");
    ASSERT_TRUE(SeesChat(bob, "Kontor gone"));
    EXPECT_EQ(bob.Lobby(), 1);
    EXPECT_EQ(bob.window.chat.back().kind, kChatSystem);

    // The password stays in memory: the lobby's log never has it.
    std::ifstream log(dir.path() / "log.txt");
    const std::string logged((std::istreambuf_iterator<char>(log)), {});
    EXPECT_FALSE(logged.empty());
    EXPECT_EQ(logged.find("geheim"), std::string::npos);
}

// A peer that accepts one connection and sends what the test scripts.
class ScriptedPeer {
public:
    ScriptedPeer() {
        m_listener = BindLoopback(m_port);
        listen(m_listener, 1);
    }
    ~ScriptedPeer() {
        if (m_peer >= 0)
            close(m_peer);
        close(m_listener);
    }
    std::uint16_t Port() const { return m_port; }
    void Accept() { m_peer = accept(m_listener, nullptr, nullptr); }
    // One bundle of the given packets.
    void Send(std::initializer_list<const CPacket*> packets) {
        std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(packets.size())};
        for (const CPacket* p : packets)
            bytes.insert(bytes.end(), p->GetBuffer(), p->GetBuffer() + p->GetSize());
        ASSERT_EQ(send(m_peer, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }

private:
    int m_listener = -1;
    int m_peer = -1;
    std::uint16_t m_port = 0;
};

TEST_F(SessionLobby, ScriptedPeerNameChangeRefusalsAndAnOldVersion) {
    ScriptedPeer peer;
    SessionPlayer p;
    p.session.Set(&driver, 0);
    p.session.SetIdentity("alice", 0);
    ASSERT_EQ(p.session.StartClient("127.0.0.1", peer.Port(), 31, 1), 1);
    peer.Accept();
    const CPacketInit init(0, 1, 31, 0, 0);
    const CPacketCreateGame lobby(0, 1, 0, 0, "Lobby", "");
    const CPacketJoin bob(2, "bob");
    const CPacketGameSelect select(2, 1, 0, "");
    const CPacketStatus playing(2, kClientPlaying);
    const CPacketName rename(2, "robert");
    peer.Send({&init, &lobby, &bob, &select, &playing, &rename});
    // The record keeps its name: the row is refreshed with it, in the
    // playing colour and form.
    p.window.listColors[{LobbyList::Players, 21}] = 0x00FF00;
    ASSERT_TRUE(Until([&] { return p.window.cell(LobbyList::Players, 2, 0) == "(bob)"; }));
    EXPECT_EQ(p.window.cell(LobbyList::Players, 2, 1), "Lobby");
    EXPECT_EQ(p.window.row(LobbyList::Players, 2)->color, 0x00FF00);

    // Every refusal of a join the user asked for, and one that is not.
    p.session.SubmitChatLine("/toggledebug");
    const struct {
        std::uint8_t reason;
        const char* box;
        const char* line;
    } refusals[] = {{10, nullptr, "ChatGameAlreadyStarted"}, {11, "WarningGameFull", nullptr},
                    {12, nullptr, "ChatGameAlreadyClosed"},  {13, nullptr, "ChatGameDoesNotExist"},
                    {14, "WarningWrongPassword", nullptr},   {15, nullptr, nullptr}};
    for (const auto& r : refusals) {
        p.window.chat.clear();
        p.window.boxes.clear();
        p.session.SetJoinPending(true);
        const CPacketDenied denied(r.reason);
        const CPacketServerMessage sync("sync");
        peer.Send({&denied, &sync});
        ASSERT_TRUE(Until([&] { return p.window.hasChat("sync"); })) << int(r.reason);
        EXPECT_EQ(p.session.JoinPending(), r.reason == 15) << int(r.reason);
        ASSERT_EQ(p.window.boxes.size(), r.box ? 1u : 0u) << int(r.reason);
        if (r.box) {
            EXPECT_EQ(p.window.boxes[0].text + "|" + p.window.boxes[0].title,
                      std::string(r.box) + "|WarningTitle");
        }
        ASSERT_EQ(p.window.chat.size(), r.line ? 2u : 1u) << int(r.reason);
        if (r.line) {
            EXPECT_EQ(p.window.chat[0].text, r.line);
            EXPECT_EQ(p.window.chat[0].kind, kChatDebug);
        }
    }

    const CPacketInit old(0, 1, 30, 0, 0);
    peer.Send({&old});
    ASSERT_TRUE(Until([&] { return p.window.closeRequests == 1; }));
    EXPECT_FALSE(p.window.visible);
    ASSERT_EQ(p.window.boxes.size(), 1u);
    EXPECT_EQ(p.window.boxes[0].text, "NewVersionText");
    EXPECT_EQ(p.window.boxes[0].title, "NewVersionTitle");
    EXPECT_FALSE(p.session.IsConnected());
    // The message box came after hiding, the close request after the box.
    auto& calls = p.window.calls;
    auto box = std::find(calls.begin(), calls.end(), "messageBox NewVersionText");
    EXPECT_LT(std::find(calls.begin(), calls.end(), "hideWindow"), box);
    EXPECT_LT(box, std::find(calls.begin(), calls.end(), "requestClose"));
}

} // namespace
