/*
 * Drives the client socket stack through QuillonRoomSocket in two ways: over a real loopback
 * connection to a TestPeer, with a PollDriver pumping events, or by handing packets straight to
 * PacketProc. Connect and Deliver set the order a connected test needs. That order is StartClient,
 * then Accept, then an init bundle that makes the own number 5, then a Read that drains the
 * identity reply. The tests cover start refusals and connection failures, automatic replies,
 * shutdown and reconnect, and file transfers. They also cover the client and room registries, a
 * session split into odd pieces, and the exact logging output.
 */
#include "LogCapture.h"
#include "TestPeer.h"
#include "lobby/SilentListener.h"
#include "net/Packets.h"
#include "net/QuillonRoom.h"
#include "net/QuillonRoomSocket.h"
#include "platform/PollDriver.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Wire(const CPacket& packet) {
    return Bytes(packet.GetBuffer(), packet.GetBuffer() + packet.GetSize());
}

Bytes Join(std::uint16_t client, const char* name) {
    return Wire(CPacketJoin(client, name));
}

// The top layer as the lobby builds it; it records the types that reach it.
class Session : public QuillonRoomSocket {
public:
    // Records every packet type before passing the packet on. For a ready packet it also notes the
    // kind of the transfer it names, so the kind can be checked after the transfer object has been
    // reset.
    int PacketProc(CPacket& packet) override {
        types.push_back(packet.GetType());
        if (packet.GetType() == kPacketHugeReady) {
            auto* transfer = static_cast<const HugeData*>(packet.GetData());
            readyKind = transfer ? transfer->GetKind() : 0;
        }
        return QuillonRoomSocket::PacketProc(packet);
    }
    std::vector<std::uint8_t> types;
    std::uint32_t readyKind = 0;
};

class ClientSocketTest : public ::testing::Test {
protected:
    // Binds the session to the poll driver before any test starts it.
    void SetUp() override { session.Set(&driver, 0); }

    // Connects to the test's peer and takes the server's init (client 5).
    void Connect() {
        ASSERT_EQ(session.StartClient("127.0.0.1", peer.Port(), 31, 1), 1);
        peer.Accept();
        Deliver({{1, 16, 0, 0, 5, 0, 31, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
        // Consumes the identity reply so that each test's first Read sees only its own answers.
        peer.Read();
    }
    // Sends one bundle and runs the poll driver until it is processed.
    void Deliver(const std::vector<Bytes>& packets) {
        // Wraps the packets into one bundle and runs a single driver round so the read handler can
        // process it.
        peer.Write(MakeBundle(packets));
        driver.RunOnce(1000);
    }
    // Hands one packet straight to the handler chain, as the receiver does.
    int Handle(Bytes bytes) {
        // Bypasses the socket and receiver: VisitPacket builds a packet over the raw bytes and
        // passes it to the session, returning the handler's result.
        return VisitPacket(bytes.data(),
                           [&](CPacket& packet) { return session.PacketProc(packet); });
    }

    LogCapture log;
    TestPeer peer;
    platform::PollDriver driver;
    Session session;
};

TEST_F(ClientSocketTest, InitIsAnsweredWithTheIdentity) {
    session.SetIdentity("Spieler", 0);
    ASSERT_EQ(session.StartClient("127.0.0.1", peer.Port(), 31, 1), 1);
    peer.Accept();
    Deliver({{1, 16, 0, 0, 5, 0, 31, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
    // The init bundle sets the own number to 5, and the reply is one bundle holding the ID packet
    // with that number and the name set before the start.
    EXPECT_EQ(session.GetOwnNumber(), 5);
    EXPECT_EQ(peer.Read(), MakeBundle({Wire(CPacketID(5, 0, "Spieler"))}));
}

TEST_F(ClientSocketTest, PingsAndFlowControlAreAnswered) {
    Connect();
    // A ping from sender 7 gets no reply within the short read wait, while one from sender 0 comes
    // back with the own number 5 in its place.
    Deliver({{9, 6, 7, 0, 1, 2, 3, 4}});
    EXPECT_TRUE(peer.Read(50).empty());
    Deliver({{9, 6, 0, 0, 1, 2, 3, 4}});
    EXPECT_EQ(peer.Read(), MakeBundle({{9, 6, 5, 0, 1, 2, 3, 4}}));
    // This packet is answered at once with a bundle carrying the own number 5.
    Deliver({{63, 2, 0, 0}});
    EXPECT_EQ(peer.Read(), MakeBundle({{64, 2, 5, 0}}));
    // A confirmation sends the waiting bundle, here an empty one.
    Deliver({{64, 2, 0, 0}});
    EXPECT_EQ(peer.Read(), Bytes{0});
}

TEST_F(ClientSocketTest, StartClientRefusals) {
    ClientSocket bare;
    // A ClientSocket that was never set up is refused before any address check.
    EXPECT_EQ(bare.StartClient("127.0.0.1", peer.Port(), 31, 1), 0);
    EXPECT_TRUE(log.Has("Fehler: ClientSocket.StartClient Socket not initialized."));

    EXPECT_EQ(session.StartClient("", peer.Port(), 31, 0), 0);
    EXPECT_TRUE(log.Has("Fehler: ClientSocket.StartClient Invalid IP Address, Invalid argument."));
    // Version 30 is refused, while 31 is accepted just below.
    EXPECT_EQ(session.StartClient("127.0.0.1", peer.Port(), 30, 1), 0);
    EXPECT_TRUE(log.Has("Fehler: ClientSocket.StartClient Version:30 too old."));

    EXPECT_EQ(session.StartClient("127.0.0.1", peer.Port(), 31, 1), 1);
    // A second start on a running socket is refused.
    EXPECT_EQ(session.StartClient("127.0.0.1", peer.Port(), 31, 1), 0);
    EXPECT_TRUE(log.Has("Fehler: ClientSocket.StartClient Socket already started."));
}

TEST_F(ClientSocketTest, RefusedConnectionNamesTheError) {
    std::uint16_t port;
    {
        // Takes the port of a peer that has already closed, so the connect is refused as the log
        // check expects.
        TestPeer gone;
        port = gone.Port();
    }
    EXPECT_EQ(session.StartClient("127.0.0.1", port, 31, 1), 0);
    EXPECT_TRUE(log.Has("Fehler: ClientSocket.StartClient Could not connect with host, "
                        "Connection refused."));
    EXPECT_EQ(session.IsConnected(), 0);
}

TEST_F(ClientSocketTest, AServerThatNeverAnswersFailsAtTheConnectLimit) {
    SilentListener silent;
    // The listener must be full so that a connect to it is never answered; the connect limit of
    // 300 then makes StartClient give up and log a timeout.
    ASSERT_TRUE(silent.Full());
    session.SetConnectLimit(300);
    EXPECT_EQ(session.StartClient("127.0.0.1", silent.Port(), 31, 1), 0);
    EXPECT_TRUE(log.Has("Fehler: ClientSocket.StartClient Could not connect with host, "
                        "Connection timed out."));
    EXPECT_EQ(session.IsConnected(), 0);
    // The socket that gave up is not kept: the next attempt starts afresh.
    EXPECT_EQ(session.StartClient("127.0.0.1", peer.Port(), 31, 1), 1);
}

TEST_F(ClientSocketTest, NamesAreLookedUpAndNumbersAreNot) {
    session.ToggleLogging();
    // Status lines appear only with additional logging on. A host name goes through lookup and
    // logs nothing, while a numeric address logs that it is not a name.
    EXPECT_EQ(session.StartClient("localhost", peer.Port(), 31, 0), 1);
    EXPECT_FALSE(log.Has("Status: ClientSocket.StartClient IP is not a Name."));
    session.StopClient();
    EXPECT_EQ(session.StartClient("127.0.0.1", peer.Port(), 31, 0), 1);
    EXPECT_TRUE(log.Has("Status: ClientSocket.StartClient IP is not a Name."));
}

TEST_F(ClientSocketTest, PeerClosingIsAnFdCloseThatStops) {
    Connect();
    Deliver({Join(5, "Ich"), Join(6, "Du")});
    EXPECT_EQ(session.GetClients().size(), 2u);
    // Closing the peer shows up as an FD close on the next driver round. That close stops the
    // client, reports the own departure as an exit packet and stops watching the socket.
    peer.Close();
    driver.RunOnce(1000);
    EXPECT_EQ(session.IsConnected(), 0);
    // The local departure of the own client emptied the registries.
    EXPECT_TRUE(session.GetClients().empty());
    EXPECT_EQ(session.types.back(), kPacketExit);
    EXPECT_FALSE(driver.IsWatching(session.GetSocket()));
    // Stopping again does nothing.
    std::size_t seen = session.types.size();
    EXPECT_EQ(session.StopClient(), 1);
    EXPECT_EQ(session.types.size(), seen);
}

TEST_F(ClientSocketTest, FdCloseForAForeignSocketStillStops) {
    Connect();
    // Even a close reported for a different socket number stops the client after the mismatch is
    // logged; an unknown handler number finds no session and is only logged.
    ClientSocket::ClientSocketProc(session.GetHandler(), session.GetSocket() + 100,
                                   platform::kFdClose);
    EXPECT_TRUE(log.Has("Fehler: ClientSocket.ClientSocketProc Wrong Socket."));
    EXPECT_EQ(session.IsConnected(), 0);
    ClientSocket::ClientSocketProc(999999, 3, platform::kFdRead);
    EXPECT_TRUE(log.Has("Fehler: ClientSocket.ClientSocketProc Could'nt find Window."));
}

TEST_F(ClientSocketTest, GetItGuards) {
    ClientSocket bare;
    // GetIt logs three distinct cases: a socket that was never set up, a connected socket with
    // nothing waiting, and an invalid descriptor.
    bare.GetIt(0);
    EXPECT_TRUE(log.Has("Fehler: Socket.GetIt Not Initialized."));
    Connect();
    session.GetIt(session.GetSocket()); // nothing waiting
    EXPECT_TRUE(log.Has("Status: Socket.GetIt Blocked."));
    session.GetIt(-1);
    EXPECT_TRUE(log.Has("Fehler: Socket.GetIt Receive Error, Bad file number."));
}

TEST_F(ClientSocketTest, ReconnectStartsWithAFreshStream) {
    Connect();
    peer.Write({3}); // a bundle announced and never finished
    driver.RunOnce(1000);
    // The second peer's join is found only if StopClient discards the partial bundle left in the
    // receiver; otherwise the new data would be read as the rest of it.
    session.StopClient();
    TestPeer second;
    ASSERT_EQ(session.StartClient("127.0.0.1", second.Port(), 31, 1), 1);
    second.Accept();
    second.Write(MakeBundle({Join(8, "Neu")}));
    driver.RunOnce(1000);
    EXPECT_NE(session.FindClient(8), nullptr);
}

TEST_F(ClientSocketTest, ReconnectSendsNothingQueuedForTheEarlierConnection) {
    Connect();
    {
        // More than one bundle of output that the first server never confirms.
        auto lock = session.GetBundle().Lock();
        // 80 messages of 250 characters exceed one bundle, so some stay pending; the lock scope
        // ends before StopClient.
        std::string line(250, 'x');
        for (int i = 0; i < 80; ++i)
            session.GetBundle().PutPacket(CPacketMessage(5, line.c_str()));
    }
    session.StopClient();
    TestPeer second;
    ASSERT_EQ(session.StartClient("127.0.0.1", second.Port(), 31, 1), 1);
    second.Accept();
    second.Write(MakeBundle({{1, 16, 0, 0, 7, 0, 31, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}));
    driver.RunOnce(1000);
    // The second server sees only the ID reply, with the number 7 from its own init and the name
    // noname, since no identity was set; none of the 80 messages follow it.
    EXPECT_EQ(second.Read(), MakeBundle({Wire(CPacketID(7, 0, "noname"))}));
}

TEST_F(ClientSocketTest, ReceivedFileIsStoredUnderItsPlainName) {
    testsupport::TempDir dir;
    // Running inside a temporary directory makes the received file land there and lets a write
    // above it be detected.
    testsupport::ScopedCurrentDir inside(dir.path());
    Connect();
    // A 4-byte file arrives in two 2-byte chunks; once it is complete, the session saves it under
    // its name and records the ready packet's kind.
    Deliver({Wire(CPacketHugeStart(6, kHugeFile, 4, "karte.txt")), Wire(CPacketHuge(6, "ab", 2)),
             Wire(CPacketHuge(6, "cd", 2))});
    EXPECT_EQ(testsupport::ReadText(dir / "karte.txt"), "abcd");
    EXPECT_EQ(session.readyKind, kHugeFile);
    EXPECT_EQ(session.GetTransfer().GetKind(), 0u); // reset after the ready packet

    // A name that reaches into the parent folder is refused at save time and logs the unsafe-name
    // error.
    Deliver({Wire(CPacketHugeStart(6, kHugeFile, 1, "../weg.txt")), Wire(CPacketHuge(6, "x", 1))});
    EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "weg.txt"));
    EXPECT_TRUE(log.Has("Fehler: HugeData.SaveAs Unzulässiger Dateiname."));
}

TEST_F(ClientSocketTest, ReadyPacketForNoTransferIsRefused) {
    // Handed straight to PacketProc, a ready packet whose handle leads to no received transfer
    // returns 0.
    CPacketHugeReady ready(0x7fffffff);
    EXPECT_EQ(session.PacketProc(ready), 0);
    EXPECT_TRUE(log.Has("Fehler: ClientSocket.PacketProc Huge Packet with nothing received."));
}

TEST_F(ClientSocketTest, UnhandledPacketsReachTheBase) {
    // Packets that no layer handles are logged as unhandled with their sender and still return 1;
    // a bare socket returns 0 and logs that it is not initialized.
    EXPECT_EQ(Handle({7, 1, 0}), 1);
    EXPECT_TRUE(log.Has("Status: Socket.PacketProc Unhandled CPacketUnknown von Sender:0."));
    EXPECT_EQ(Handle(Wire(CPacketMessage(3, "hallo"))), 1);
    EXPECT_TRUE(log.Has("Status: Socket.PacketProc Unhandled CPacketMessage von Sender:3."));
    ClientSocket bare;
    CPacketMessage message(3, "x");
    EXPECT_EQ(bare.PacketProc(message), 0);
    EXPECT_TRUE(log.Has("Fehler: Socket.PacketProc Not Initialized Unhandled CPacketMessage von "
                        "Sender:3."));
}

// --- The registry layers -------------------------------------------------

TEST_F(ClientSocketTest, CreateGameFlags) {
    // The three create packets differ in sender and arguments, and each room ends up with its own
    // status value, all of them including kRoomQuillon.
    Handle(Wire(CPacketCreateGame(0, 1, 0, 0, "Lobby", "")));
    Handle(Wire(CPacketCreateGame(5, 2, 3, 4, "Spiel", "x")));
    Handle(Wire(CPacketCreateGame(5, 3, 0, 0, "Kanal", "")));
    EXPECT_EQ(session.GetMatchRoom(1).GetStatus(), 0xDu | kRoomQuillon);
    EXPECT_EQ(session.GetMatchRoom(2).GetStatus(), 0x3u | kRoomQuillon);
    EXPECT_EQ(session.GetMatchRoom(3).GetStatus(), 0x5u | kRoomQuillon);
    // The password is not kept.
    EXPECT_STREQ(session.GetMatchRoom(2).GetPassword(), "");
    EXPECT_EQ(session.GetMatchRoom(2).GetMaxPlayers(), 4);
}

class RoomsTest : public ClientSocketTest {
protected:
    // Clients 5 and 6 both sit in room 1. Room 2 is a second room from sender 0, and room 10 is a
    // game from client 5 with a player limit of 4. No connection exists, so nothing is answered.
    void SetUp() override {
        ClientSocketTest::SetUp();
        Handle(Join(5, "Anna"));
        Handle(Join(6, "Bert"));
        Handle(Wire(CPacketCreateGame(0, 1, 0, 0, "Lobby", "")));
        Handle(Wire(CPacketCreateGame(0, 2, 0, 0, "Kanal", "")));
        Handle(Wire(CPacketCreateGame(5, 10, 3, 4, "Spiel", "")));
        Handle(Wire(CPacketGameSelect(5, 1, 0, "")));
        Handle(Wire(CPacketGameSelect(6, 1, 0, "")));
    }
    Client& Anna() { return session.GetClient(5); }
};

TEST_F(RoomsTest, SelectingAChannelLeavesTheOldChannelAndTheGame) {
    // Entering game 10 keeps lobby number 1. Selecting room 2 then clears the game and moves the
    // lobby, updating the counts of all three rooms.
    Handle(Wire(CPacketGameSelect(5, 10, 0, "")));
    EXPECT_EQ(Anna().GetGameNumber(), 10);
    EXPECT_EQ(Anna().GetLobbyNumber(), 1);
    EXPECT_EQ(session.GetMatchRoom(10).GetPlayerCount(), 1);

    Handle(Wire(CPacketGameSelect(5, 2, 0, "")));
    EXPECT_EQ(Anna().GetGameNumber(), 0);
    EXPECT_EQ(Anna().GetLobbyNumber(), 2);
    EXPECT_EQ(session.GetMatchRoom(10).GetPlayerCount(), 0);
    EXPECT_EQ(session.GetMatchRoom(1).GetPlayerCount(), 1);
    EXPECT_EQ(session.GetMatchRoom(2).GetPlayerCount(), 1);
}

TEST_F(RoomsTest, SelectingTheOwnChannelAgainChangesNothing) {
    // Selecting room 1 again must not add Anna twice: the count stays at 2.
    Handle(Wire(CPacketGameSelect(5, 1, 0, "")));
    EXPECT_EQ(session.GetMatchRoom(1).GetPlayerCount(), 2);
    EXPECT_EQ(Anna().GetLobbyNumber(), 1);
}

TEST_F(RoomsTest, FullRoomRefusesAndUnknownRoomIsIgnored) {
    // Room 11 has a player limit of 1, so Bert fills it and Anna is refused and stays in no game.
    // Room 99 does not exist, and that select is dropped without changing her lobby.
    Handle(Wire(CPacketCreateGame(6, 11, 3, 1, "Klein", "")));
    Handle(Wire(CPacketGameSelect(6, 11, 0, "")));
    Handle(Wire(CPacketGameSelect(5, 11, 0, "")));
    EXPECT_TRUE(log.Has("Fehler: MatchClientSocket.AddClientToMatchRoom Room:11 is full (1)."));
    EXPECT_EQ(Anna().GetGameNumber(), 0);
    Handle(Wire(CPacketGameSelect(5, 99, 0, "")));
    EXPECT_EQ(Anna().GetLobbyNumber(), 1);
}

TEST_F(RoomsTest, ActionsReachTheGameRoomOfTheSender) {
    Handle(Wire(CPacketGameSelect(5, 10, 0, "")));
    // Action packets from a client in a game change that game room's values; Bert, who is in no
    // game, changes nothing.
    Handle(Wire(CPacketAction(5, kActionConfirmedPlayers, 3)));
    auto& room = static_cast<QuillonRoom&>(session.GetMatchRoom(10));
    EXPECT_EQ(room.GetConfirmedPlayers(), 3u);
    Handle(Wire(CPacketAction(5, kActionMaxPlayers, 6)));
    EXPECT_EQ(room.GetMaxPlayers(), 6);
    // Bert is in no game: nothing reaches a room.
    Handle(Wire(CPacketAction(6, kActionConfirmedPlayers, 1)));
    EXPECT_EQ(room.GetConfirmedPlayers(), 3u);
}

TEST_F(RoomsTest, StartAndDestroy) {
    // The start packet stores its parameter and sets kRoomStarted. A client entering a started
    // room is marked as playing, and the destroy packet removes the room.
    Handle(Wire(CPacketStartGame(10, "-join 1.2.3.4")));
    EXPECT_STREQ(session.GetMatchRoom(10).GetParameter(), "-join 1.2.3.4");
    EXPECT_TRUE(session.GetMatchRoom(10).GetStatus() & kRoomStarted);
    Handle(Wire(CPacketGameSelect(6, 10, 0, "")));
    EXPECT_TRUE(session.GetClient(6).GetStatus() & kClientPlaying);
    Handle(Wire(CPacketDestroyGame(10)));
    EXPECT_EQ(session.FindMatchRoom(10), nullptr);
}

TEST_F(RoomsTest, DepartureLeavesEveryRoom) {
    Handle(Wire(CPacketGameSelect(5, 10, 0, "")));
    // An exit removes the client and takes it out of both the game room and the lobby room.
    Handle(Wire(CPacketExit(5)));
    EXPECT_EQ(session.FindClient(5), nullptr);
    EXPECT_EQ(session.GetMatchRoom(10).GetPlayerCount(), 0);
    EXPECT_EQ(session.GetMatchRoom(1).GetPlayerCount(), 1);
    EXPECT_EQ(session.GetMatchRoom(1).GetPlayer(5), nullptr);
}

TEST_F(RoomsTest, DepartureAfterAKeyWasReusedLeavesNoRoomHoldingTheRecord) {
    // Anna's game goes away; a channel then takes its key (266 & 0xff = 10).
    // Selecting it clears the lobby number instead of the stale game number,
    // so channel 1 still lists her when she leaves.
    Handle(Wire(CPacketGameSelect(5, 10, 0, "")));
    Handle(Wire(CPacketDestroyGame(10)));
    Handle(Wire(CPacketCreateGame(0, 266, 0, 0, "Neu", "")));
    Handle(Wire(CPacketGameSelect(5, 266, 0, "")));
    Handle(Wire(CPacketExit(5)));
    EXPECT_EQ(session.FindClient(5), nullptr);
    const auto& channel = session.GetMatchRoom(1);
    EXPECT_EQ(channel.GetPlayerCount(), 1);
    EXPECT_EQ(channel.GetPlayers(), (std::vector<Client*>{&session.GetClient(6)}));
    EXPECT_TRUE(session.GetMatchRoom(266).GetPlayers().empty());
}

TEST_F(RoomsTest, StatusBuddiesAndAwayOfOthers) {
    // Low bits are added to the existing value 3, so 0x200 gives 0x203.
    Handle(Wire(CPacketStatus(6, 0x10000))); // nothing in the low 16 bits
    EXPECT_EQ(session.GetClient(6).GetStatus(), 3u);
    Handle(Wire(CPacketStatus(6, 0x200)));
    EXPECT_EQ(session.GetClient(6).GetStatus(), 0x203u);
    // After two adds and one remove of the same buddy, a single entry for 5 remains.
    Handle(Wire(CPacketBuddy(6, 5)));
    Handle(Wire(CPacketBuddy(6, 5)));
    Handle(Wire(CPacketRemoveBuddy(6, 5)));
    EXPECT_EQ(session.GetClient(6).GetBuddies(), (std::vector<std::uint16_t>{5}));
    // The away packet sets the bits under mask 0x70 to 0x50.
    Handle(Wire(CPacketAway(6, 0x50)));
    EXPECT_EQ(session.GetClient(6).GetStatus() & 0x70, 0x50u);
}

TEST_F(ClientSocketTest, PresenceCheckOnTheOwnClientIsAnsweredOnce) {
    Connect();
    // A check aimed at the own client 5 gets exactly one reply bundle.
    Deliver({Join(5, "Ich"), {32, 3, 5, 0, 0x50}});
    EXPECT_EQ(peer.Read(), MakeBundle({{32, 3, 5, 0, 0x10}}));
    // Another client's check is not ours to answer.
    Deliver({Join(6, "Du"), {32, 3, 6, 0, 0x40}});
    EXPECT_TRUE(peer.Read(50).empty());
}

TEST_F(ClientSocketTest, OwnDepartureEmptiesBothRegistries) {
    Connect();
    // The exit of the own number 5 clears every client and every room, not only client 5.
    Deliver({Join(5, "Ich"), Join(6, "Du"), Wire(CPacketCreateGame(0, 1, 0, 0, "Lobby", "")),
             Wire(CPacketGameSelect(5, 1, 0, "")), Wire(CPacketExit(5))});
    EXPECT_TRUE(session.GetClients().empty());
    EXPECT_EQ(session.FindMatchRoom(1), nullptr);
}

TEST_F(ClientSocketTest, CreateMatchRoomSendsARequest) {
    Connect();
    // The request goes out with the own number 5 and room number 0, and the call returns 0.
    EXPECT_EQ(session.CreateMatchRoom(3, 4, "Spiel", "pw"), 0);
    EXPECT_EQ(peer.Read(), MakeBundle({Wire(CPacketCreateGame(5, 0, 3, 4, "Spiel", "pw"))}));
}

TEST_F(ClientSocketTest, LoopbackSessionAgainstATinyServer) {
    // A short session as a server runs it, in pieces cut at odd places.
    session.SetIdentity("Anna", 0);
    ASSERT_EQ(session.StartClient("127.0.0.1", peer.Port(), 31, 1), 1);
    peer.Accept();
    Bytes stream =
        MakeBundle({Wire(CPacketInit(0, 5, 31, 0, 0)), Join(5, "Anna"), Join(9, "Otto"),
                    Wire(CPacketCreateGame(0, 1, 0, 0, "Lobby", "")),
                    Wire(CPacketGameSelect(5, 1, 0, "")), Wire(CPacketGameSelect(9, 1, 0, "")),
                    Wire(CPacketMessage(9, "Hallo")), Wire(CPacketPing(0, 77))});
    Bytes more = MakeBundle({Wire(CPacketCreateGame(9, 300, 2, 4, "Runde", "")),
                             Wire(CPacketGameSelect(9, 300, 0, "")), Wire(CPacketExit(9))});
    stream.insert(stream.end(), more.begin(), more.end());
    // Writing 13 bytes per driver round splits packets and both bundles at arbitrary points, so
    // the receiver must carry partial data from one read to the next.
    for (std::size_t at = 0; at < stream.size(); at += 13) {
        peer.Write(Bytes(stream.begin() + at, stream.begin() + std::min(at + 13, stream.size())));
        driver.RunOnce(1000);
    }
    // The only replies are the ID bundle and a ping echo carrying the own number, in that order.
    Bytes answers = peer.Read();
    Bytes expected = MakeBundle({Wire(CPacketID(5, 0, "Anna"))});
    Bytes pong = MakeBundle({Wire(CPacketPing(5, 77))});
    expected.insert(expected.end(), pong.begin(), pong.end());
    EXPECT_EQ(answers, expected);
    // Otto's exit leaves only Anna and empties room 300.
    EXPECT_EQ(session.GetClients().size(), 1u);
    EXPECT_EQ(session.GetMatchRoom(1).GetPlayerCount(), 1);
    EXPECT_EQ(session.GetMatchRoom(300).GetPlayerCount(), 0);
    EXPECT_EQ(session.GetClient(5).GetLobbyNumber(), 1);
    EXPECT_FALSE(log.Has("Fehler: Socket.GetIt Packet war nicht in Ordnung."));
}

} // namespace

namespace {

TEST_F(ClientSocketTest, AdditionalLoggingAndStateLog) {
    // ToggleLogging returns the new state: 1 here and 0 at the end.
    EXPECT_EQ(session.ToggleLogging(), 1);
    EXPECT_TRUE(log.Has("Status: Socket.ToggleLogging Additional Logging on."));
    Connect();
    Deliver({Join(6, "Du")});
    EXPECT_TRUE(log.Has("Status: ClientSocket.ClientSocketProc FD_READ Socket:" +
                        std::to_string(session.GetSocket()) + "."));
    EXPECT_TRUE(log.Has("Status: ClientClientSocket.PacketProc mit CPacketJoin."));
    EXPECT_TRUE(log.Has("Status: Socket.GetIt Packet mit Typ:2 wurde verarbeitet."));

    log.Clear();
    // Log writes one line per layer, starting with the base socket and including the registry's
    // client entries; the capture is cleared first so the whole sequence can be compared exactly.
    session.Log();
    auto lines = log.Lines();
    std::string socket = std::to_string(session.GetSocket());
    std::vector<std::string> expected = {
        "Status: Socket.Log Version:31 BytesReceived:" +
            std::to_string(session.GetBytesReceived()) +
            " InPosition:0 InLength:0 PacketsToDo:0 Socket:" + socket + ".",
        "Status: Socket.Log AdditionalLogging on.",
        "Status: Socket.Log WSA initialized.",
        "Status: Socket.Log Socket is connected.",
        "Status: Socket.Log Socket is initialized.",
        "Status: HugeData.Log Sender:0 Type:0 Length:0 Offset:0 Pointer:0x00000000 Name:.",
        "Status: ClientSocket.Log ID:0 IDString:noname.",
        "Status: Bundle.Log Status:0x00000001 Timer:0 Socket:" + socket +
            " ClientNumber:5 PacketsReady:0 OutLength:0",
        "Status: ClientClientSocket.Log.",
        "Status: ClientManager.LogAllClients.",
        "Status: MiniClient.Log Client:6 Name:Du Status:0x00000003 IP:0x00000000.",
        "Status: Client.Log Spiel:0 Lobby:0 ID:0 IDString:.",
        "Status: Client.Log Buddies:",
        "Status: MatchClientSocket.Log.",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(session.ToggleLogging(), 0);
    EXPECT_TRUE(log.Has("Status: Socket.ToggleLogging Additional Logging off."));
}

} // namespace
