/*
 * Checks the client and room registries: a second entry under a taken key is refused and the first
 * kept, a lookup of an unknown key returns a shared empty record that logs, status bits change
 * only as allowed, and rooms keep players, a waiting list and each client's count of room lists in
 * step. Room constructor arguments run number, type, name, password, host, max players and status
 * flags, as the Log line in RoomLogMasksThePassword shows.
 */
#include "LogCapture.h"
#include "net/ClientManager.h"
#include "net/MatchManager.h"
#include "net/PacketType.h"
#include "net/QuillonRoom.h"

#include <gtest/gtest.h>

namespace {

TEST(RegistryTest, ClientInsertedTwiceKeepsTheFirst) {
    LogCapture log;
    ClientManager clients;
    Client* first = clients.CreateNewClient(5, "Anna");
    ASSERT_NE(first, nullptr);
    // The second create for number 5 returns nullptr, and name and status stay those of the first.
    EXPECT_EQ(clients.CreateNewClient(5, "Bert"), nullptr);
    EXPECT_TRUE(log.Has("Fehler: ClientManager.InsertNewClient Client:5 existiert schon."));
    EXPECT_STREQ(clients.GetClient(5).GetName(), "Anna");
    EXPECT_EQ(clients.GetClient(5).GetStatus(), 3u);
}

// Client 77 does not exist, so each getter logs and answers from the empty record; a later lookup
// of 78 shows the same record untouched.
TEST(RegistryTest, UnknownClientIsTheEmptyRecord) {
    LogCapture log;
    ClientManager clients;
    Client& none = clients.GetClient(77);
    EXPECT_STREQ(none.GetName(), "-noname-");
    EXPECT_EQ(none.GetClientNumber(), 0);
    EXPECT_EQ(none.GetGameNumber(), 0);
    EXPECT_TRUE(log.Has("Fehler: MiniClient.GetName Client is not connected."));
    EXPECT_TRUE(log.Has("Fehler: MiniClient.GetClientNumber Client is not connected."));
    EXPECT_TRUE(log.Has("Fehler: Client.GetGameNumber Client is not connected."));
    EXPECT_EQ(none.SetName("x"), 0);
    // What a caller does to the shared record does not stick.
    clients.GetClient(77).Modify(0x3, 0, 0);
    clients.GetClient(77).AddBuddy(4);
    EXPECT_STREQ(clients.GetClient(78).GetName(), "-noname-");
    EXPECT_TRUE(clients.GetClient(78).GetBuddies().empty());
}

// SetAway clears the 0x50 bits set before and puts in 0x20, while the 0x3 a created client holds
// stays: 0x23.
TEST(RegistryTest, SetAwayKeepsOnlyTheGivenAwayBits) {
    ClientManager clients;
    clients.CreateNewClient(5, "Anna");
    clients.GetClient(5).Modify(0x50, 0, 0);
    clients.SetAway(5, 0x20);
    EXPECT_EQ(clients.GetClient(5).GetStatus(), 0x23u);
}

// The result 0x109 shows 0x100 and 0x8 present, 0x2 gone, and 0x1 kept although it is in the
// second mask.
TEST(RegistryTest, ModifyClearsSetsTogglesAndKeepsInUse) {
    Client client(1, "a");
    client.Modify(0x100, 0x1 | 0x2, 0x8);
    EXPECT_EQ(client.GetStatus(), 0x109u);
}

// Rooms are keyed by the low byte of their number: 259 is 256 + 3, so it collides with room 3 and
// looks up room "a". Unknown room 4 is the shared empty room with status 0.
TEST(RegistryTest, RoomKeysAreTheLowByte) {
    LogCapture log;
    MatchManager rooms;
    ASSERT_NE(rooms.CreateNewMatchRoom(3, 1, "a", nullptr, 1, 0, 0, nullptr), nullptr);
    EXPECT_EQ(rooms.CreateNewMatchRoom(259, 1, "b", nullptr, 1, 0, 0, nullptr), nullptr);
    EXPECT_TRUE(log.Has("Fehler: MatchManager.InsertNewMatchRoom Match:259 existiert schon."));
    EXPECT_STREQ(rooms.GetMatchRoom(259).GetName(), "a");
    EXPECT_EQ(rooms.GetMatchRoom(4).GetStatus(), 0u);
    EXPECT_TRUE(log.Has("Fehler: MatchManager.GetMatchRoom NullRoom:4."));
    // Whatever a caller did to the shared empty room does not stick to it.
    MatchRoom& unknown = rooms.GetMatchRoom(4);
    unknown.SetPassword("geheim");
    unknown.SetMaxPlayers(6);
    MatchRoom& again = rooms.GetMatchRoom(6);
    EXPECT_STREQ(again.GetPassword(), "");
    EXPECT_EQ(again.GetMaxPlayers(), 0);
    rooms.InsertNewMatchRoom(5, nullptr, nullptr);
    EXPECT_TRUE(log.Has("Fehler: MatchManager.InsertNewMatchRoom Nullpointer."));
}

TEST(RegistryTest, FullRoomAndWaitingList) {
    LogCapture log;
    ClientManager clients;
    Client* a = clients.CreateNewClient(1, "a");
    Client* b = clients.CreateNewClient(2, "b");
    Client* c = clients.CreateNewClient(3, "c");
    // Max 2 without a waiting list: the third player is refused even when asking to wait, and his
    // game number stays 0.
    MatchRoom plain(9, 2, "g", nullptr, 1, 2, 0);
    EXPECT_EQ(plain.AddPlayer(a, 0), 1);
    EXPECT_EQ(plain.AddPlayer(b, 0), 1);
    EXPECT_EQ(plain.AddPlayer(c, 0), 0);
    EXPECT_EQ(plain.AddPlayer(c, 1), 0); // no waiting list here
    EXPECT_EQ(c->GetGameNumber(), 0);

    MatchRoom waiting(10, 2, "w", nullptr, 1, 2, kRoomWaitingList);
    // A joined client carries the room's game number, as c's 10 below shows, so a and b are reset
    // before joining another room.
    a->SetGameNumber(0);
    b->SetGameNumber(0);
    waiting.AddPlayer(a, 0);
    waiting.AddPlayer(b, 0);
    // The full room puts c on the waiting list: the player count stays 2, c gets the waiting bit
    // and game number 10, and GetPlayer finds him there too.
    EXPECT_EQ(waiting.AddPlayer(c, 1), 1);
    EXPECT_EQ(waiting.GetPlayerCount(), 2);
    EXPECT_EQ(waiting.GetWaiting().size(), 1u);
    EXPECT_TRUE(c->GetStatus() & kClientWaiting);
    EXPECT_EQ(c->GetGameNumber(), 10);
    EXPECT_EQ(waiting.GetPlayer(3), c);
    // A member cannot enter the room he is in.
    EXPECT_EQ(waiting.AddPlayer(a, 0), 0);

    waiting.RemovePlayer(c);
    EXPECT_EQ(waiting.GetPlayer(3), nullptr);
    waiting.RemovePlayer(nullptr);
    EXPECT_TRUE(log.Has("Fehler: MatchRoom.RemovePlayer NullPointer."));
}

TEST(RegistryTest, StartedGameMarksNewPlayersPlaying) {
    Client a(1, "a");
    MatchRoom room(9, 2, "g", nullptr, 1, 0, kRoomStarted);
    room.AddPlayer(&a, 0);
    EXPECT_TRUE(a.GetStatus() & kClientPlaying);
}

TEST(RegistryTest, ChannelSetsTheLobbyNumber) {
    Client a(1, "a");
    MatchRoom channel(1, 0, "Lobby", nullptr, 0, 0, kRoomChannel);
    EXPECT_EQ(channel.AddPlayer(&a, 0), 1);
    EXPECT_EQ(a.GetLobbyNumber(), 1);
    EXPECT_EQ(a.GetGameNumber(), 0);
    EXPECT_EQ(channel.AddPlayer(&a, 0), 0);
}

// A departure searches the rooms only for a record some list names, so
// every way in and out of a list must keep the count.
TEST(RegistryTest, RoomsCountTheListsThatNameAClient) {
    // The clients are declared outside the block so they outlive the rooms; the rooms' destruction
    // must take a off the channel list, bringing his count to 0.
    Client a(1, "a"), b(2, "b");
    {
        MatchRoom channel(1, 0, "Lobby", nullptr, 0, 0, kRoomChannel);
        MatchRoom game(9, 2, "g", nullptr, 1, 1, kRoomWaitingList);
        channel.AddPlayer(&a, 0);
        game.AddPlayer(&a, 0);
        game.AddPlayer(&b, 0); // full: the waiting list
        EXPECT_EQ(a.GetRoomEntries(), 2u);
        EXPECT_EQ(b.GetRoomEntries(), 1u);
        // Removing b twice lowers the count only once.
        game.RemovePlayer(&b);
        game.RemovePlayer(&b);
        EXPECT_EQ(b.GetRoomEntries(), 0u);
        game.Clear();
        EXPECT_EQ(a.GetRoomEntries(), 1u);
    }
    EXPECT_EQ(a.GetRoomEntries(), 0u);
}

// Lowering max below the 2 present players is refused and logged; 0 is accepted.
TEST(RegistryTest, SetMaxPlayersKeepsRoomForThePlayers) {
    LogCapture log;
    Client a(1, "a"), b(2, "b");
    MatchRoom room(9, 2, "g", nullptr, 1, 4, 0);
    room.AddPlayer(&a, 0);
    room.AddPlayer(&b, 0);
    room.SetMaxPlayers(1);
    EXPECT_EQ(room.GetMaxPlayers(), 4);
    EXPECT_TRUE(log.Has("Fehler: MatchRoom.SetMaxPlayers Es sind zuviele Clients im Raum (2 1)."));
    room.SetMaxPlayers(0);
    EXPECT_EQ(room.GetMaxPlayers(), 0);
}

// The six-character password is logged as four asterisks.
TEST(RegistryTest, RoomLogMasksThePassword) {
    LogCapture log;
    MatchRoom room(9, 2, "g", "geheim", 1, 4, kRoomPassword);
    room.SetParameter("-host");
    room.Log();
    EXPECT_TRUE(log.Has("Status: MatchRoom.Log Room:9 Type:2 Max:4 Act:0 Host:1 Status:0x00000003 "
                        "Name:g Password:**** Parameter:-host GameInfo:."));
}

// A member's actions set the confirmed count and the max, and action 9 is refused. A sender not in
// the room, 0 or 400 is refused and logged, as is adding a null player.
TEST(RegistryTest, QuillonRoomActions) {
    LogCapture log;
    Client member(4, "m");
    QuillonRoom room(9, 2, "g", nullptr, 4, 4, 0);
    EXPECT_EQ(room.GetStatus(), kRoomExists | kRoomQuillon);
    room.AddPlayer(&member, 0);
    EXPECT_EQ(room.Action(4, kActionConfirmedPlayers, 3), 1);
    EXPECT_EQ(room.GetConfirmedPlayers(), 3u);
    EXPECT_EQ(room.Action(4, kActionMaxPlayers, 6), 1);
    EXPECT_EQ(room.GetMaxPlayers(), 6);
    EXPECT_EQ(room.Action(4, 9, 1), 0);
    for (std::uint16_t sender : {5, 0, 400}) {
        EXPECT_EQ(room.Action(sender, 1, 1), 0);
        EXPECT_TRUE(log.Has("Fehler: QuillonRoom.Action Sender:" + std::to_string(sender) +
                            " ist nicht da."));
    }
    EXPECT_EQ(room.AddPlayer(nullptr, 0), 0);
    EXPECT_TRUE(log.Has("Fehler: QuillonRoom.AddPlayer NullPointer."));
}

} // namespace
