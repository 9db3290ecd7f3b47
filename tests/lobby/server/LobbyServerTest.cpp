/*
 * Tests LobbyServer's protocol through LobbyHarness. Each test logs clients in, sends packets and
 * compares the per-packet lines every client receives with the expected order. Some tests also
 * check server log lines and room or client state. Rooms are numbered in creation order, with the
 * lobby channel as 1, so expected lines name rooms 2, 3 and so on. Limits are set per test through
 * ServerOptions, and time moves only through Advance.
 */
#include "LobbyHarness.h"
#include "ServerLimits.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

namespace {

// Sends a kind-10 transfer (room number, text, NUL) in chunks of 251 bytes.
void SendGameInfo(LobbyHarness& h, std::uint16_t client, std::uint16_t room,
                  const std::string& text) {
    // The block is the room number (low byte first), the text, then a NUL. For a 250-character
    // text that is 2 + 250 + 1 = 253 bytes, sent as chunks of 251 and 2.
    std::vector<std::uint8_t> block{static_cast<std::uint8_t>(room),
                                    static_cast<std::uint8_t>(room >> 8)};
    block.insert(block.end(), text.begin(), text.end());
    block.push_back(0);
    h.Send(client, CPacketHugeStart(client, kHugeGameInfo, block.size(), ""));
    // The last chunk carries only what is left: for 253 bytes the offsets are 0 and 251, giving
    // 251 and 2 bytes.
    for (std::size_t at = 0; at < block.size(); at += 251)
        h.Send(client, CPacketHuge(client, block.data() + at,
                                   std::min<std::size_t>(251, block.size() - at)));
}

} // namespace

TEST(LobbyServer, NewcomerSeesTheLobbyAndIsAnnounced) {
    LobbyHarness h;
    const auto alice = h.Connect();
    // The first number is the client number the server assigned.
    EXPECT_EQ(h.Take(alice), Lines({"Init 1 31"}));
    h.Send(alice, CPacketID(alice, 0, "alice"));
    EXPECT_EQ(h.Take(alice),
              Lines({"Join 1 alice", "CreateGame 0 1 0 0 Lobby|", "GameSelect 1 1 0"}));

    // Alice opens room 2 with a password and marks herself away (0x10, printed as 16), so bob's
    // list shows both.
    h.Send(alice, CPacketCreateGame(alice, 0, 3, 4, "duel", "secret"));
    h.Send(alice, CPacketAway(alice, 0x10));
    h.DrainAll();
    const auto bob = h.Connect();
    h.Send(bob, CPacketID(bob, 0, "bob"));
    // Others first, itself last; rooms with a placeholder password;
    // memberships; away states; then its own entry into the channel.
    EXPECT_EQ(h.Take(bob),
              Lines({"Init 2 31", "Join 1 alice", "Join 2 bob", "CreateGame 0 1 0 0 Lobby|",
                     "CreateGame 1 2 3 4 duel|*", "GameSelect 1 1 0", "GameSelect 1 2 0",
                     "Away 1 16", "GameSelect 2 1 0"}));
    // Alice hears only bob's arrival and his entry into the lobby channel, not the full list bob
    // got.
    EXPECT_EQ(h.Take(alice), Lines({"Join 2 bob", "GameSelect 2 1 0"}));
}

TEST(LobbyServer, RefusesTakenAndEmptyNames) {
    LobbyHarness h;
    h.Login("alice");
    // A taken name and an empty name both close the connection after exactly one ServerMessage.
    for (const char* name : {"alice", ""}) {
        const auto other = h.Connect();
        h.Take(other);
        h.Send(other, CPacketID(other, 0, name));
        EXPECT_TRUE(h.IsClosed(other)) << name;
        const Lines told = h.Take(other);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].rfind("ServerMessage ", 0), 0u);
    }
    EXPECT_TRUE(h.Logged("refused name \"alice\""));
}

TEST(LobbyServer, ChatReachesEveryoneSharingChannelOrGameOnce) {
    LobbyHarness h;
    const auto alice = h.Login("alice");
    const auto bob = h.Login("bob");
    const auto carol = h.Login("carol");
    const auto dave = h.Login("dave");
    // After these three sends, alice and dave are reachable through the lobby, and carol only
    // through game 3, which she shares with alice.
    h.Send(carol, CPacketCreateGame(carol, 0, 0, 0, "side", "")); // carol's own channel
    h.Send(alice, CPacketCreateGame(alice, 0, 3, 0, "game", "")); // alice in lobby + game 3
    h.Send(carol, CPacketGameSelect(carol, 3, 0, ""));            // carol: side + game 3
    h.DrainAll();

    h.Send(alice, CPacketMessage(alice, "hi"));
    // The sender gets its own line back, and carol gets it once even though she is reachable
    // through the game rather than the lobby.
    EXPECT_EQ(h.Take(alice), Lines({"Message 1 hi"}));
    EXPECT_EQ(h.Take(bob), Lines({"Message 1 hi"}));
    EXPECT_EQ(h.Take(carol), Lines({"Message 1 hi"}));
    EXPECT_EQ(h.Take(dave), Lines({"Message 1 hi"}));

    h.Send(carol, CPacketMessage(carol, "psst"));
    EXPECT_EQ(h.Take(alice), Lines({"Message 3 psst"})); // shares the game
    EXPECT_EQ(h.Take(bob), Lines());
    EXPECT_EQ(h.Take(carol), Lines({"Message 3 psst"}));

    // A private message reaches only its receiver, with no echo to the sender.
    h.Send(bob, CPacketPrivateMessage(bob, dave, "only you"));
    EXPECT_EQ(h.Take(dave), Lines({"PrivateMessage 2 4 only you"}));
    EXPECT_EQ(h.Take(bob), Lines());
    EXPECT_EQ(h.Take(alice), Lines());
}

TEST(LobbyServer, ChatFloodIsCut) {
    ServerOptions options;
    // A burst of 3 lets three of the five lines through. Refilling at 2 lines a second, 500 ms
    // earns one more, so one of the two later lines passes.
    options.chatLines = 2;
    options.chatBurst = 3;
    LobbyHarness h(options);
    const auto alice = h.Login("alice");
    for (int i = 0; i < 5; ++i)
        h.Send(alice, CPacketMessage(alice, "spam"));
    EXPECT_EQ(h.Take(alice).size(), 3u);
    EXPECT_TRUE(h.Logged("client 1: chat line dropped, flood limit (2 lines/s)"));
    h.Advance(500ms); // one line's worth
    h.Send(alice, CPacketMessage(alice, "again"));
    h.Send(alice, CPacketMessage(alice, "again"));
    EXPECT_EQ(h.Take(alice), Lines({"Message 1 again"}));
}

TEST(LobbyServer, CreatorEntersAndEmptyRoomsAreDestroyed) {
    LobbyHarness h;
    const auto alice = h.Login("alice");
    const auto bob = h.Login("bob");
    // Creating a plain room (type 0) moves alice's channel to room 2.
    h.Send(alice, CPacketCreateGame(alice, 0, 0, 0, "side", ""));
    EXPECT_EQ(h.Take(bob), Lines({"CreateGame 1 2 0 0 side|", "GameSelect 1 2 0"}));
    // A game room keeps the channel; leaving the game means selecting the channel.
    h.Send(alice, CPacketCreateGame(alice, 0, 5, 2, "match", ""));
    EXPECT_EQ(h.Take(bob), Lines({"CreateGame 1 3 5 2 match|", "GameSelect 1 3 0"}));
    EXPECT_EQ(h.lobby.FindClient(alice)->channel, 2);
    // Leaving game 3 for channel 2 empties game 3, so it is destroyed. Leaving room 2 for the
    // lobby then destroys room 2.
    h.Send(alice, CPacketGameSelect(alice, 2, 0, ""));
    EXPECT_EQ(h.Take(bob), Lines({"GameSelect 1 2 0", "DestroyGame 3"}));
    h.Send(alice, CPacketGameSelect(alice, 2, 0, "")); // already there: nothing
    h.Send(alice, CPacketGameSelect(alice, 1, 0, ""));
    EXPECT_EQ(h.Take(bob), Lines({"GameSelect 1 1 0", "DestroyGame 2"}));
    EXPECT_EQ(h.lobby.FindRoom(2), nullptr);
    EXPECT_NE(h.lobby.FindRoom(kDefaultChannel), nullptr);
}

TEST(LobbyServer, DeniedJoinsCarryTheirReasons) {
    LobbyHarness h;
    const auto host = h.Login("host");
    const auto bob = h.Login("bob");
    const auto carol = h.Login("carol");
    h.Send(host, CPacketCreateGame(host, 0, 3, 2, "locked", "pw")); // room 2
    h.Send(host, CPacketCreateGame(bob, 0, 3, 0, "forged", ""));    // closes host
    EXPECT_TRUE(h.IsClosed(host));                                  // room 2 closed with it
    const auto dave = h.Login("dave");
    h.Send(dave, CPacketCreateGame(dave, 0, 3, 1, "solo", "pw")); // room 3, full with dave
    h.DrainAll();
    // Expected reasons: on room 3 (maximum 1, already holding dave), a wrong or empty password
    // gives 14 and the right one gives 11. Room 2, closed with its host, gives 12, and room 77,
    // never opened, gives 13.
    struct Case {
        std::uint16_t room;
        const char* password;
        const char* expected;
    } cases[] = {
        {3, "wrong", "Denied 14"}, {3, "", "Denied 14"},  {3, "pw", "Denied 11"},
        {2, "pw", "Denied 12"},    {77, "", "Denied 13"},
    };
    for (const auto& c : cases) {
        h.Send(bob, CPacketGameSelect(bob, c.room, 0, c.password));
        EXPECT_EQ(h.Take(bob), Lines({c.expected})) << c.room << " " << c.password;
        EXPECT_EQ(h.Take(carol), Lines()); // nobody else hears of it
    }
    // One line of the kind a second; the rest are counted.
    EXPECT_TRUE(h.Logged("client 2: join of room 3 denied (reason 14)"));
    EXPECT_FALSE(h.Logged("client 2: join of room 3 denied (reason 11)"));
    h.Advance(1s);
    EXPECT_TRUE(h.Logged(
        "client 2: join of room 77 denied (reason 13) \u2026 and 4 more in the last second"));
}

TEST(LobbyServer, WaitingListFillsFreedPlaces) {
    LobbyHarness h;
    const auto host = h.Login("host");
    const auto bob = h.Login("bob");
    const auto carol = h.Login("carol");
    // Room 2 holds two players, so it is full once bob has joined.
    h.Send(host, CPacketCreateGame(host, 0, 3, 2, "pair", "")); // room 2
    h.Send(bob, CPacketGameSelect(bob, 2, 0, ""));
    h.DrainAll();
    h.Send(carol, CPacketGameSelect(carol, 2, 0, ""));
    EXPECT_EQ(h.Take(carol), Lines({"Denied 11"}));
    // Select flag 1 puts carol on the waiting list instead of denying her. The host hears her
    // listed with flag 1.
    h.Send(carol, CPacketGameSelect(carol, 2, 1, ""));
    EXPECT_EQ(h.Take(host), Lines({"GameSelect 3 2 1"}));
    h.Send(bob, CPacketGameSelect(bob, 1, 0, "")); // bob leaves the game
    // When bob leaves, carol is moved into the freed place, shown as the same selection with flag
    // 0.
    EXPECT_EQ(h.Take(host), Lines({"GameSelect 2 1 0", "GameSelect 3 2 0"}));
    EXPECT_EQ(h.lobby.FindRoom(2)->players, (std::vector<std::uint16_t>{host, carol}));
}

TEST(LobbyServer, GameInformationStartsTheGameAndAnswersRequests) {
    LobbyHarness h;
    const auto host = h.Login("host");
    const auto bob = h.Login("bob");
    h.Send(host, CPacketCreateGame(host, 0, 3, 0, "match", "")); // room 2
    h.DrainAll();
    // Only the host's information counts.
    SendGameInfo(h, bob, 2, "/join 1.2.3.4");
    EXPECT_TRUE(h.Logged("client 2: game information for room 2 refused: sender is not the host"));
    // With 250 characters, the 253-byte block needs both chunk sizes.
    const std::string parameter(250, 'p'); // the longest start parameter: two chunks
    SendGameInfo(h, host, 2, parameter);
    // Starting marks the host as playing (0x20, printed as 32).
    EXPECT_EQ(h.Take(bob), Lines({"StartGame 2 " + parameter, "Away 1 32"}));
    ASSERT_TRUE(h.lobby.FindRoom(2)->started);
    h.Send(host, CPacketAway(host, 0x10)); // away while playing stays playing
    // 48 is 0x10 | 0x20: away and playing together.
    EXPECT_EQ(h.Take(bob), Lines({"Away 1 48"}));

    // Joining a started game works: that is how players join a hosted game.
    h.Send(bob, CPacketGameSelect(bob, 2, 0, ""));
    EXPECT_EQ(h.Take(bob), Lines({"GameSelect 2 2 0", "Away 2 32"}));
    h.Send(bob, CPacketAction(bob, kActionGameInfoRequest, 2));
    // The stored 253-byte block is sent back in the same 251 + 2 chunks, with 0 as the sender
    // number.
    EXPECT_EQ(h.Take(bob), Lines({"HugeStart 0 10 253", "Huge 0 251", "Huge 0 2"}));

    // Actions go to the room's members; a new maximum only from the host.
    h.Send(host, CPacketAction(host, kActionConfirmedPlayers, 2));
    EXPECT_EQ(h.Take(bob), Lines({"Action 1 1 2"}));
    h.Send(bob, CPacketAction(bob, kActionMaxPlayers, 8));
    EXPECT_EQ(h.Take(bob), Lines());
    EXPECT_EQ(h.lobby.FindRoom(2)->maxPlayers, 0);

    // Once the host has left a started game, nobody else can join it.
    h.Send(host, CPacketGameSelect(host, 1, 0, ""));
    const auto carol = h.Login("carol");
    h.Send(carol, CPacketGameSelect(carol, 2, 0, ""));
    // Reason 10 is what the test expects for a started game whose host has gone.
    EXPECT_EQ(h.Take(carol), Lines({"Denied 10"}));
}

TEST(LobbyServer, CountActionsReachTheWholeLobby) {
    LobbyHarness h;
    const auto host = h.Login("host");
    const auto bob = h.Login("bob");
    const auto carol = h.Login("carol");
    h.Send(host, CPacketCreateGame(host, 0, 3, 4, "match", "")); // room 2
    h.Send(bob, CPacketGameSelect(bob, 2, 0, ""));
    h.DrainAll();
    // Every list shows a game's count, so carol outside the game hears the
    // count actions too; other actions stay in the room.
    h.Send(host, CPacketAction(host, kActionConfirmedPlayers, 2));
    h.Send(host, CPacketAction(host, kActionMaxPlayers, 2));
    h.Send(host, CPacketAction(host, 7, 1));
    EXPECT_EQ(h.Take(carol), Lines({"Action 1 1 2", "Action 1 2 2"}));
    EXPECT_EQ(h.Take(bob), Lines({"Action 1 1 2", "Action 1 2 2", "Action 1 7 1"}));

    // A newcomer learns the count behind the memberships, from a member,
    // so its client takes it: the full game shows full before a join.
    const auto dave = h.Connect();
    h.Take(dave);
    h.Send(dave, CPacketID(dave, 0, "dave"));
    const Lines seen = h.Take(dave);
    // `at` returns seen.size() when a line is missing, so the first check makes sure the count
    // line is really there before the order is compared.
    const auto at = [&](const std::string& line) {
        return std::find(seen.begin(), seen.end(), line) - seen.begin();
    };
    ASSERT_LT(at("Action 1 1 2"), static_cast<long>(seen.size()));
    EXPECT_LT(at("GameSelect 2 2 0"), at("Action 1 1 2"));
    // The maximum was changed to 2 just above, so the newcomer's room line already shows 2.
    EXPECT_LT(at("CreateGame 1 2 3 2 match|"), at("Action 1 1 2"));
}

// Playing (0x20) is what every list marks; it holds exactly while a player
// is in a started game, and everyone hears both changes, whichever way the
// player leaves and also when the last one leaving closes the room.
TEST(LobbyServer, PlayingFollowsTheStartedGameByEveryPath) {
    // Each case leaves the started game a different way: selecting the own channel, opening a
    // plain room, or opening another game.
    struct Case {
        const char* path;
        std::function<void(LobbyHarness&, std::uint16_t)> leave;
        // What the watcher hears of bob (2) leaving, then of the host (1).
        Lines bobLeaves, hostLeaves;
    };
    const Case cases[] = {
        {"own channel",
         [](LobbyHarness& h, std::uint16_t c) { h.Send(c, CPacketGameSelect(c, 1, 0, "")); },
         {"GameSelect 2 1 0", "Away 2 0"},
         {"GameSelect 1 1 0", "Away 1 0", "DestroyGame 2"}},
        {"new channel",
         [](LobbyHarness& h, std::uint16_t c) {
             // The host is client 1 in every fresh harness because it logs in first. Bob opens his
             // room first, so his new room is 3 and the host's is 4.
             h.Send(c, CPacketCreateGame(c, 0, 0, 0, c == 1 ? "a" : "b", ""));
         },
         {"CreateGame 2 3 0 0 b|", "GameSelect 2 3 0", "Away 2 0"},
         {"CreateGame 1 4 0 0 a|", "GameSelect 1 4 0", "Away 1 0", "DestroyGame 2"}},
        {"new game",
         [](LobbyHarness& h, std::uint16_t c) {
             h.Send(c, CPacketCreateGame(c, 0, 5, 0, c == 1 ? "a" : "b", ""));
         },
         {"CreateGame 2 3 5 0 b|", "GameSelect 2 3 0", "Away 2 0"},
         {"CreateGame 1 4 5 0 a|", "GameSelect 1 4 0", "Away 1 0", "DestroyGame 2"}},
    };
    for (const Case& c : cases) {
        LobbyHarness h;
        const auto host = h.Login("host");
        const auto bob = h.Login("bob");
        const auto watcher = h.Login("watcher");
        h.Send(host, CPacketCreateGame(host, 0, 3, 0, "match", "")); // room 2
        SendGameInfo(h, host, 2, "/join");
        h.DrainAll();
        // Entering the started game makes bob a player; away stays his own.
        h.Send(bob, CPacketAway(bob, 0x10));
        h.Send(bob, CPacketGameSelect(bob, 2, 0, ""));
        // Bob's own away flag (16) is kept when playing is added: 16 + 32 = 48.
        EXPECT_EQ(h.Take(watcher), Lines({"Away 2 16", "GameSelect 2 2 0", "Away 2 48"})) << c.path;
        h.Send(bob, CPacketAway(bob, 0));
        h.Advance(1s); // the request budget
        h.DrainAll();

        c.leave(h, bob);
        EXPECT_EQ(h.Take(watcher), c.bobLeaves) << c.path;
        h.Advance(1s);
        c.leave(h, host);
        // The host leaves last, so room 2 is destroyed after his away state drops to 0.
        EXPECT_EQ(h.Take(watcher), c.hostLeaves) << c.path;
        EXPECT_EQ(h.lobby.FindClient(host)->away, 0) << c.path;
        EXPECT_EQ(h.lobby.FindClient(bob)->away, 0) << c.path;
    }
}

TEST(LobbyServer, OversizedOrForeignTransfersAreRefused) {
    LobbyHarness h;
    const auto host = h.Login("host");
    h.Send(host, CPacketCreateGame(host, 0, 3, 0, "match", ""));
    // 0x7FFFFFFF bytes is logged in decimal as 2147483647.
    h.Send(host, CPacketHugeStart(host, kHugeGameInfo, 0x7FFFFFFF, ""));
    EXPECT_TRUE(h.Logged("transfer of kind 10 and 2147483647 bytes refused"));
    h.Advance(1s);
    h.Send(host, CPacketHugeStart(host, kHugeFile, 10, "x.exe"));
    EXPECT_TRUE(h.Logged("transfer of kind 1 and 10 bytes refused"));
    // A chunk naming room 2 and text "a", sent with no accepted transfer, must neither start the
    // game nor close the host.
    const std::uint8_t chunk[10] = {2, 0, 'a', 0};
    h.Send(host, CPacketHuge(host, chunk, sizeof chunk));
    EXPECT_FALSE(h.lobby.FindRoom(2)->started);
    EXPECT_FALSE(h.IsClosed(host));
}

TEST(LobbyServer, MalformedInputClosesOnlyThatClient) {
    std::vector<std::vector<std::uint8_t>> bad = {
        {1, 21, 3, 2, 0, 'h'},     // message without its NUL
        {1, 0, 0},                 // empty packet inside a bundle
        {1, 32, 3, 0x90, 0x01, 0}, // client number 400
        {1, 21, 4, 1, 0, 'x', 0},  // names client 1 as its sender
    };
    // Length bytes 254 and 255: longer than a packet may be, even where the
    // type's own test would pass (user data of client 2).
    for (std::uint8_t length : {254, 255}) {
        // Each buffer holds a count byte, a type byte, the length byte and then `length` bytes.
        // For a length of 254 that is 257 bytes in all, with client number 2 as the first payload
        // byte.
        std::vector<std::uint8_t> tooLong(3u + length, 0);
        tooLong[0] = 1;
        tooLong[1] = 200;
        tooLong[2] = length;
        tooLong[3] = 2;
        bad.push_back(tooLong);
    }
    for (const auto& bytes : bad) {
        LobbyHarness h;
        const auto alice = h.Login("alice");
        const auto bob = h.Login("bob");
        h.SendRaw(bob, bytes);
        EXPECT_TRUE(h.IsClosed(bob));
        EXPECT_FALSE(h.IsClosed(alice));
        // The only thing the honest client hears is the closed client's Exit.
        EXPECT_EQ(h.Take(alice), Lines({"Exit 2"}));
        h.Send(alice, CPacketMessage(alice, "still here"));
        EXPECT_EQ(h.Take(alice), Lines({"Message 1 still here"}));
    }
}

TEST(LobbyServer, PacketsSplitAnywhereAreReassembled) {
    LobbyHarness h;
    const auto alice = h.Login("alice");
    CPacketMessage one(alice, "one");
    CPacketMessage two(alice, "two");
    // The first byte counts two packets, and the trailing 0 is an empty bundle. Feeding one byte
    // per call checks that splits at any point are reassembled and that the empty bundle produces
    // nothing.
    std::vector<std::uint8_t> stream{2};
    stream.insert(stream.end(), one.GetBuffer(), one.GetBuffer() + one.GetSize());
    stream.insert(stream.end(), two.GetBuffer(), two.GetBuffer() + two.GetSize());
    stream.push_back(0); // an empty bundle
    for (std::uint8_t byte : stream)
        h.SendRaw(alice, {byte});
    EXPECT_EQ(h.Take(alice), Lines({"Message 1 one", "Message 1 two"}));
}

TEST(LobbyServer, FourHundredthConnectionAndAddressLimitAreRefused) {
    ServerOptions options;
    options.maxPerAddress = 2;
    LobbyHarness h(options);
    EXPECT_NE(h.Connect("10.0.0.9"), 0);
    EXPECT_NE(h.Connect("10.0.0.9"), 0);
    EXPECT_EQ(h.Connect("10.0.0.9"), 0);
    EXPECT_TRUE(
        h.Logged("refused connection from 10.0.0.9: 2 connections from this address (limit 2)"));

    LobbyHarness full;
    // Address i is 10.1.(i/200).(i%200), so i = 250 gives 10.1.1.50. Every address is distinct and
    // no per-address limit is reached, and numbers come out 1 to 399 in order.
    for (int i = 1; i <= 399; ++i)
        ASSERT_EQ(full.Connect("10.1." + std::to_string(i / 200) + "." + std::to_string(i % 200)),
                  i);
    std::vector<std::uint8_t> refusal;
    // Passing a buffer to Accept returns the bytes a refused connection is told before it is
    // closed.
    EXPECT_EQ(full.lobby.Accept("10.2.0.1", full.now, &refusal), 0);
    EXPECT_EQ(DescribeStream(refusal), Lines({"ServerMessage The server is full."}));
    EXPECT_TRUE(full.Logged("refused connection from 10.2.0.1: server full (399 clients)"));
    EXPECT_EQ(full.lobby.ClientCount(), 399u);
}

TEST(LobbyServer, SilentAndSlowClientsAreDropped) {
    ServerOptions options;
    options.identifySeconds = 5;
    options.presenceSeconds = 60;
    options.presenceTimeoutSeconds = 10;
    options.pingSeconds = 0;
    options.maxOutputBytes = 64 * 1024;
    LobbyHarness h(options);
    // Client numbers: mute 1, alice 2, bob 3.
    const auto mute = h.Connect();
    const auto alice = h.Login("alice");
    const auto bob = h.Login("bob");
    h.Advance(5s);
    EXPECT_TRUE(h.IsClosed(mute));
    EXPECT_TRUE(h.Logged("client 1: did not identify within 5 s"));

    // 5 + 56 = 61 seconds after login, past the 60-second presence period, each identified client
    // is sent a check with away 64.
    h.Advance(56s);
    EXPECT_EQ(h.Take(alice), Lines({"Away 2 64"})); // presence check to itself only
    EXPECT_EQ(h.Take(bob), Lines({"Away 3 64"}));
    h.Send(alice, CPacketAway(alice, 0)); // the library's automatic answer
    EXPECT_EQ(h.Take(alice), Lines({"Away 2 0"}));
    // Alice answered the check, but bob did not within the 10-second timeout.
    h.Advance(10s);
    EXPECT_FALSE(h.IsClosed(alice));
    EXPECT_TRUE(h.IsClosed(bob));
    EXPECT_EQ(h.Take(alice), Lines({"Exit 3"}));
}

TEST(LobbyServer, ClientThatDoesNotReadIsDropped) {
    ServerOptions options;
    options.maxOutputBytes = 64 * 1024;
    options.chatBurst = 1000;
    LobbyHarness h(options);
    const auto alice = h.Login("alice");
    const auto carol = h.Login("carol");
    const std::string line(250, 'x');
    // 400 lines of at least 250 bytes each hold over 100,000 bytes, more than the 65,536-byte
    // limit. So the loop ends because carol is closed, while alice keeps taking her own echoes.
    for (int i = 0; i < 400 && !h.IsClosed(carol); ++i) {
        h.Send(alice, CPacketMessage(alice, line.c_str()));
        h.TakeBytes(alice);
    }
    EXPECT_TRUE(h.IsClosed(carol));
    EXPECT_TRUE(h.Logged("client 2: output limit exceeded"));
    EXPECT_FALSE(h.IsClosed(alice));
}

TEST(LobbyServer, LargeOutputWaitsForConfirmations) {
    ServerOptions options;
    options.chatBurst = 1000;
    LobbyHarness h(options);
    const auto alice = h.Login("alice");
    const std::string line(250, 'x');
    // A count byte of 100 puts all 100 messages of 250 characters in one bundle.
    std::vector<std::uint8_t> bundle{100};
    for (int i = 0; i < 100; ++i) { // 25 KB of echoes in one go
        CPacketMessage message(alice, line.c_str());
        bundle.insert(bundle.end(), message.GetBuffer(), message.GetBuffer() + message.GetSize());
    }
    h.SendRaw(alice, bundle);
    const Lines first = h.Take(alice);
    ASSERT_GT(first.size(), 1u);
    // The server stops partway with a Notify and sends no more until the client confirms.
    EXPECT_EQ(first.back(), "Notify 0");
    EXPECT_EQ(h.Take(alice), Lines()); // nothing more until the client confirms
    h.Send(alice, CPacketConfirm(alice));
    const Lines second = h.Take(alice);
    // The first batch's Notify is not an echo. Together both batches hold all 100 echoes, and
    // nothing is left waiting for another confirmation.
    EXPECT_EQ(first.size() - 1 + second.size(), 100u);
    EXPECT_NE(second.back(), "Notify 0");

    // The client's own CPacketNotify is answered at once.
    h.Send(alice, CPacketNotify(alice));
    EXPECT_EQ(h.Take(alice), Lines({"Confirm 0"}));
}

TEST(LobbyServer, ShutdownTellsAndClosesEveryoneInOrder) {
    LobbyHarness h;
    h.Login("alice");
    h.Login("bob");
    h.lobby.Shutdown();
    // Clients are closed in number order, and each one's last bytes are the shutdown notice.
    auto closing = h.lobby.TakeClosing();
    ASSERT_EQ(closing.size(), 2u);
    EXPECT_EQ(closing[0].number, 1);
    EXPECT_EQ(closing[1].number, 2);
    EXPECT_EQ(DescribeStream(closing[1].lastBytes),
              Lines({"ServerMessage The server is shutting down."}));
    // After shutdown, every new connection is refused.
    EXPECT_EQ(h.lobby.Accept("10.0.0.1", h.now), 0);
}

TEST(LobbyServer, ReloadRenamesTheChannelForNewcomersAndRetunesEveryBudget) {
    ServerOptions options;
    options.chatLines = 1;
    options.chatBurst = 2;
    LobbyHarness h(options);
    const auto alice = h.Login("alice");
    ServerOptions fresh = options;
    fresh.channelName = "Hafen";
    fresh.chatBurst = 5;
    fresh.listenAddress = "0.0.0.0";
    h.lobby.Reload(fresh);
    // The listen address is kept from the running options and a log line says so. Other options,
    // such as the chat burst, take effect at once.
    EXPECT_TRUE(h.Logged("configuration: --listen changes only at the next start"));
    EXPECT_EQ(h.lobby.Options().listenAddress, options.listenAddress);
    EXPECT_EQ(h.lobby.Options().chatBurst, 5u);

    // A client that was in already saves up to the new burst.
    h.Advance(10s);
    for (int i = 0; i < 6; ++i)
        h.Send(alice, CPacketMessage(alice, "hi"));
    EXPECT_EQ(h.Take(alice).size(), 5u);

    const auto bob = h.Connect();
    h.Send(bob, CPacketID(bob, 0, "bob"));
    const auto seen = h.Take(bob);
    // Only newcomers see the new channel name, in the lobby's CreateGame line.
    EXPECT_NE(std::find(seen.begin(), seen.end(), "CreateGame 0 1 0 0 Hafen|"), seen.end());
}
