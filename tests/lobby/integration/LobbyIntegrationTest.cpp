// Several clients through a real morvex-server over loopback. Clients are
// the library's layers under the command-line client's top layer, all in
// this process on one poll driver; their event lines are what morvex-cli
// prints.
#include "CliSession.h"
#include "ServerLobby.h"
#include "ServerProcess.h"
#include "TempDir.h"
#include "TestData.h"
#include "lobby/Loopback.h"
#include "net/Packets.h"
#include "net/QuillonRoom.h"

#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <netinet/in.h>
#include <set>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// One in-process client; each event line its CliSession reports is kept in order, so tests can
// count how often a line has appeared.
struct Player {
    std::vector<std::string> lines;
    CliSession session{[this](const std::string& line) { lines.push_back(line); }};

    std::size_t Count(const std::string& line) const {
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }
    // The number the server gave this client; 0 until it is known, which is what Connect waits on.
    std::uint16_t Number() const { return session.GetOwnNumber(); }
    void Do(const std::string& command) {
        std::string error;
        EXPECT_TRUE(session.Command(command, error)) << command << ": " << error;
    }
};

class Lobby : public ServerLobby<Player> {
protected:
    Player& Connect(const std::string& name) {
        Player& p = NewPlayer();
        Login(p, name);
        // A login is complete only once the client knows its own number and has seen itself
        // selected into room 1, the default channel, so later steps never race the login.
        EXPECT_TRUE(Until([&] {
            return p.Number() && p.Count("SELECT " + std::to_string(p.Number()) + " 1");
        })) << name
            << " did not get into the lobby";
        return p;
    }

    // A connection of the test's own, outside the client library.
    int RawConnection() { return ConnectLoopback(server->Port()); }
    // Reads until the server has closed the connection.
    static void WaitForClose(int raw) {
        char sink[4096];
        // recv returns 0 once the server closes the connection and a negative value on error;
        // either ends the loop.
        while (recv(raw, sink, sizeof sink, 0) > 0) {
        }
        close(raw);
    }
    // Lines are never removed, so times counts every occurrence since login, not only new ones.
    bool Sees(Player& p, const std::string& line, std::size_t times = 1) {
        return Until([&] { return p.Count(line) >= times; });
    }
};

} // namespace

TEST_F(Lobby, ChatAndRoomsThroughTheServer) {
    StartServer({"--name", "Hafen"});
    Player& alice = Connect("alice");
    Player& bob = Connect("bob");
    Player& carol = Connect("carol");
    // The first event a client prints is INIT with its own number, which is 3 for the third
    // connection here.
    EXPECT_EQ(carol.lines[0], "INIT 3 31");
    // The default channel is room 1 and is named by the server's --name option.
    EXPECT_EQ(carol.Count("ROOM 1 0 0 0x8000000d Hafen"), 1u);

    alice.Do("say Grüße an alle");
    for (Player* p : {&alice, &bob, &carol})
        EXPECT_TRUE(Sees(*p, "CHAT 1 Grüße an alle"));
    bob.Do("msg 3 nur für dich");
    EXPECT_TRUE(Sees(carol, "PRIVATE 2 nur für dich"));

    // A channel of bob's: chat there stays there.
    bob.Do("channel Kontor");
    // Creating a channel moves its creator into it, so alice sees both the new room and bob's
    // move.
    EXPECT_TRUE(Sees(alice, "ROOM 2 0 0 0x80000005 Kontor"));
    EXPECT_TRUE(Sees(alice, "SELECT 2 2"));
    bob.Do("say unter uns");
    EXPECT_TRUE(Sees(bob, "CHAT 2 unter uns"));
    alice.Do("say wieder da");
    EXPECT_TRUE(Sees(carol, "CHAT 1 wieder da"));
    // Chat goes only to members of the sender's room, in both directions.
    EXPECT_EQ(alice.Count("CHAT 2 unter uns"), 0u);
    EXPECT_EQ(bob.Count("CHAT 1 wieder da"), 0u);
    // The registries of the library follow the server.
    EXPECT_EQ(alice.session.FindClient(2)->GetLobbyNumber(), 2);
    bob.Do("join 1");
    // bob was the channel's only member, so the room is destroyed when he leaves and drops out of
    // every client's registry.
    EXPECT_TRUE(Sees(alice, "DESTROY 2"));
    EXPECT_EQ(alice.session.FindMatchRoom(2), nullptr);

    alice.Do("away");
    EXPECT_TRUE(Sees(carol, "AWAY 1 16"));
    // The 16 in the AWAY line is the same 0x10 bit that the client's registry then holds in the
    // status.
    EXPECT_EQ(carol.session.FindClient(1)->GetStatus() & 0x10, 0x10u);
}

TEST_F(Lobby, GamesDeniedJoinsWaitingListAndStart) {
    StartServer();
    Player& host = Connect("host");
    Player& bob = Connect("bob");
    Player& carol = Connect("carol");
    // The password stays on the server; the next line checks that other clients see the room with
    // an empty one.
    host.session.CreateMatchRoom(3, 2, "Duell", "geheim");
    EXPECT_TRUE(Sees(bob, "ROOM 2 3 2 0x80000003 Duell")); // protected, password never sent
    EXPECT_STREQ(bob.session.FindMatchRoom(2)->GetPassword(), "");

    bob.Do("join 2 falsch");
    // A wrong password is refused, and bob stays where he was.
    EXPECT_TRUE(Sees(bob, "DENIED 14"));
    bob.Do("join 2 geheim");
    EXPECT_TRUE(Sees(carol, "SELECT 2 2"));
    carol.Do("join 2 geheim");
    // With host and bob inside, a third joiner is refused; the waiting list below takes her
    // instead.
    EXPECT_TRUE(Sees(carol, "DENIED 11"));
    carol.Do("wait 2 geheim");
    EXPECT_TRUE(Sees(host, "SELECT 3 2"));
    carol.Do("join 99");
    EXPECT_TRUE(Sees(carol, "DENIED 13"));

    host.Do("start -connect 127.0.0.1:4711");
    EXPECT_TRUE(Sees(carol, "START 2 -connect 127.0.0.1:4711"));
    // Starting the game updates the room in every client's registry: its status bit and its
    // parameter.
    EXPECT_EQ(bob.session.FindMatchRoom(2)->GetStatus() & 0x10, 0x10u);
    EXPECT_STREQ(bob.session.FindMatchRoom(2)->GetParameter(), "-connect 127.0.0.1:4711");
    carol.Do("info 2");
    // The start parameter can also be asked for later, with info.
    EXPECT_TRUE(Sees(carol, "INFO 2 -connect 127.0.0.1:4711"));

    // A confirmed-players action reaches the room in the library's game room.
    host.session.Send(CPacketAction(host.Number(), kActionConfirmedPlayers, 2));
    EXPECT_TRUE(Until([&] {
        auto* room = dynamic_cast<QuillonRoom*>(bob.session.FindMatchRoom(2));
        return room && room->GetConfirmedPlayers() == 2;
    }));

    // bob goes back to the channel: carol moves up from the waiting list.
    bob.Do("join 1");
    EXPECT_TRUE(Sees(host, "SELECT 2 1"));
    // carol was already seen selecting room 2 once, when she joined the waiting list; the second
    // such line is her move up.
    EXPECT_TRUE(Sees(host, "SELECT 3 2", 2));
    for (Player* p : {&host, &carol})
        p->Do("join 1");
    // Once host and carol have also left, the game room is gone, and a join to its old number gets
    // a different denial from the one for number 99.
    EXPECT_TRUE(Sees(bob, "DESTROY 2"));
    bob.Do("join 2 geheim");
    EXPECT_TRUE(Sees(bob, "DENIED 12"));
}

TEST_F(Lobby, NewcomerSeesTheGamesAsTheOthersDo) {
    StartServer();
    Player& host = Connect("host");
    Player& bob = Connect("bob");
    host.Do("game 7 2 Duell"); // room 2
    EXPECT_TRUE(Sees(bob, "SELECT 1 2"));
    // Channel numbers continue after the game's, so this channel is 3.
    bob.Do("channel Kontor"); // room 3: a channel numbered after the game
    bob.Do("join 2");
    EXPECT_TRUE(Sees(host, "SELECT 2 2"));
    // After this, bob's registry holds a confirmed count of 2, which the newcomer must also
    // receive.
    host.session.Send(CPacketAction(host.Number(), kActionConfirmedPlayers, 2));
    auto seen = [](Player& p) { return dynamic_cast<QuillonRoom*>(p.session.FindMatchRoom(2)); };
    ASSERT_TRUE(Until([&] { return seen(bob) && seen(bob)->GetConfirmedPlayers() == 2; }));

    // Entering a room leaves the game in a client's registry, so carol must
    // hear of bob's channel before his game; and she learns the count.
    Player& carol = Connect("carol");
    // carol's view of bob, built entirely from what the server sent at her login.
    const Client* bobSeen = carol.session.FindClient(bob.Number());
    ASSERT_NE(bobSeen, nullptr);
    EXPECT_EQ(bobSeen->GetLobbyNumber(), 3);
    EXPECT_EQ(bobSeen->GetGameNumber(), 2);
    ASSERT_NE(seen(carol), nullptr);
    // A newcomer gets the room's player count and its confirmed count, not only its name.
    EXPECT_EQ(seen(carol)->GetPlayerCount(), 2);
    EXPECT_EQ(seen(carol)->GetConfirmedPlayers(), 2u);
}

TEST_F(Lobby, LargeTransfersAndOutputOverSeveralBundles) {
    // --chat-burst 200 lets alice send the 100 lines below without hitting the server's chat
    // limit.
    StartServer({"--chat-burst", "200"});
    Player& alice = Connect("alice");
    Player& bob = Connect("bob");
    alice.Do("game 7 0 Lang");
    EXPECT_TRUE(Sees(bob, "SELECT 1 2"));
    const std::string info(250, 'i'); // the longest: a transfer of two chunks each way
    alice.Do("start " + info);
    // The START parameter of 250 characters arrives whole.
    EXPECT_TRUE(Sees(bob, "START 2 " + info));
    bob.Do("info 2");
    EXPECT_TRUE(Sees(bob, "INFO 2 " + info));

    // 100 lines of 250 characters in one go: about 25 KB each way, more than
    // one bundle, paced by CPacketNotify and CPacketConfirm in both directions.
    {
        // The lock is held while all 100 packets are queued and until SendIt, so they go out
        // together rather than one at a time.
        auto lock = alice.session.GetBundle().Lock();
        for (int i = 0; i < 100; ++i) {
            std::string line = std::to_string(i) + " ";
            line.resize(250, 'x');
            alice.session.GetBundle().PutPacket(CPacketMessage(alice.Number(), line.c_str()));
        }
        alice.session.GetBundle().SendIt();
    }
    auto chat = [](const Player& p) {
        std::vector<std::string> lines;
        for (const auto& l : p.lines)
            if (l.rfind("CHAT 1 ", 0) == 0)
                lines.push_back(l);
        return lines;
    };
    ASSERT_TRUE(Until([&] { return chat(bob).size() == 100 && chat(alice).size() == 100; }))
        << chat(bob).size() << " " << chat(alice).size();
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(chat(bob)[i].rfind("CHAT 1 " + std::to_string(i) + " ", 0), 0u) << i;
    // Nothing is left pending once both clients have all 100 lines.
    EXPECT_EQ(alice.session.GetBundle().GetPendingCount(), 0u);
}

TEST_F(Lobby, VanishingAndMalformedClientsLeaveOthersUntouched) {
    StartServer();
    Player& alice = Connect("alice");
    Player& bob = Connect("bob");
    bob.session.StopClient(); // resets the connection at once
    // alice learns of bob's departure although he never said goodbye.
    EXPECT_TRUE(Sees(alice, "EXIT 2"));

    // A raw connection that identifies and then sends a broken packet.
    const int raw = RawConnection();
    ASSERT_GE(raw, 0);
    CPacketID id(2, 0, "mallory");
    // Each group of packets opens with a byte equal to the number of packets after it, here 1, as
    // 200 comes before the 200 packets in the flood test.
    std::vector<std::uint8_t> bytes{1};
    bytes.insert(bytes.end(), id.GetBuffer(), id.GetBuffer() + id.GetSize());
    const std::uint8_t broken[] = {1, 21, 3, 2, 0, 'x'}; // chat text without its NUL
    bytes.insert(bytes.end(), std::begin(broken), std::end(broken));
    ASSERT_EQ(send(raw, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    // The server accepts the identification before it reaches the broken packet, and reuses number
    // 2, which bob freed.
    EXPECT_TRUE(Sees(alice, "JOIN 2 mallory"));
    // times is 2 because alice already saw bob leave as number 2; the second EXIT 2 is mallory
    // being dropped for the broken packet.
    EXPECT_TRUE(Sees(alice, "EXIT 2", 2));
    WaitForClose(raw);

    alice.Do("say noch da");
    EXPECT_TRUE(Sees(alice, "CHAT 1 noch da"));
    // The server log names the client and the kind of packet it refused.
    EXPECT_NE(server->Log().find("client 2: invalid CPacketMessage"), std::string::npos);
}

TEST_F(Lobby, CommandLineClientAndServerLifecycle) {
    StartServer({"--max-per-address", "2"});
    const std::string bin = testsupport::BinDir().string();
    const std::string at = "127.0.0.1:" + std::to_string(server->Port());
    testsupport::TempDir data;
    ChildProcess cli(bin + "/morvex-cli",
                     {"--server", at, "--name", "zed", "--data", data.path().string()}, true);
    // Reaching room 1 shows the command-line client is logged in before alice connects.
    ASSERT_TRUE(cli.WaitForLine("SELECT 1 1"));
    Player& alice = Connect("alice");
    cli.Write("say hallo\n");
    EXPECT_TRUE(Sees(alice, "CHAT 1 hallo"));
    EXPECT_TRUE(cli.WaitForLine("JOIN 2 alice"));
    // The command-line client writes a log file into its --data folder.
    EXPECT_TRUE(std::filesystem::exists(data / "log.txt"));

    // A third connection from this address is refused with a reason.
    ChildProcess third(bin + "/morvex-cli",
                       {"--server", at, "--name", "x", "--data", data.path().string()}, true);
    EXPECT_TRUE(third.WaitForLine("SERVER Too many connections from your address."));
    EXPECT_TRUE(third.WaitForLine("CLOSED"));
    // A client refused by the server exits with status 1.
    EXPECT_EQ(third.Wait(), 1);

    // A client killed outright is a departure like any other.
    cli.Stop(SIGKILL);
    // A killed process closes its socket, and the server reports it to the others as an ordinary
    // exit.
    EXPECT_TRUE(Sees(alice, "EXIT 1"));

    // A second server cannot take the same port.
    ChildProcess busy((testsupport::BinDir() / "morvex-server").string(),
                      {"--listen", at, "--log", (dir / "busy.log").string()});
    // The original server still holds the port, so the second one cannot listen and exits with 1.
    EXPECT_EQ(busy.Wait(), 1);

    // SIGTERM: every client is told and closed, the server exits with 0.
    EXPECT_EQ(server->Stop(SIGTERM), 0);
    EXPECT_TRUE(Sees(alice, "SERVER The server is shutting down."));
    // After the notice the server closes the connection, and the library reports it as no longer
    // connected.
    EXPECT_TRUE(Until([&] { return !alice.session.IsConnected(); }));
    const std::string log = server->Log();
    EXPECT_NE(log.find("SIGTERM received"), std::string::npos);
    EXPECT_NE(log.find("client 2 (alice) closed: shutdown"), std::string::npos);
}

TEST_F(Lobby, FloodingClientIsDroppedAndTheOthersServed) {
    StartServer();
    Player& alice = Connect("alice");
    Player& bob = Connect("bob");

    // A raw client that identifies and then toggles its away state as fast
    // as it can, in one write.
    const int raw = RawConnection();
    ASSERT_GE(raw, 0);
    // MSG_WAITALL blocks until all 19 bytes are in, so the client's number can be read from them.
    std::uint8_t init[19]; // the bundle of CPacketInit
    ASSERT_EQ(recv(raw, init, sizeof init, MSG_WAITALL), 19);
    // The client's own number, read little-endian from bytes 5 and 6 of the init bundle and used
    // as the sender in every packet below.
    const auto self = static_cast<std::uint16_t>(init[5] | init[6] << 8);
    CPacketID id(self, 0, "mallory");
    std::vector<std::uint8_t> bytes{1};
    bytes.insert(bytes.end(), id.GetBuffer(), id.GetBuffer() + id.GetSize());
    // 40 groups of 200 away packets each, 8000 in all, switching between 0x10 and 0 on each
    // packet.
    for (int i = 0; i < 40; ++i) {
        bytes.push_back(200);
        for (int k = 0; k < 200; ++k) {
            CPacketAway away(self, k % 2 ? 0 : 0x10);
            bytes.insert(bytes.end(), away.GetBuffer(), away.GetBuffer() + away.GetSize());
        }
    }
    // MSG_NOSIGNAL: should the server close the connection during the write, send fails instead of
    // raising SIGPIPE in the test process.
    ASSERT_EQ(send(raw, bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
    EXPECT_TRUE(Sees(alice, "EXIT " + std::to_string(self)));
    // The server closes the flooding connection, which ends the read loop.
    WaitForClose(raw);

    alice.Do("say noch da");
    EXPECT_TRUE(Sees(bob, "CHAT 1 noch da"));
    EXPECT_TRUE(Sees(alice, "CHAT 1 noch da"));
    EXPECT_NE(server->Log().find("exceeds its request budget"), std::string::npos);
}

TEST_F(Lobby, HangUpReadsTheConfigurationFileAgain) {
    const auto conf = dir / "server.conf";
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before the server reads it.
    std::ofstream(conf) << "name = Erste\nmax-per-address = 5\n";
    StartServer({"--config", conf.string()});
    Player& alice = Connect("alice");
    EXPECT_EQ(alice.Count("ROOM 1 0 0 0x8000000d Erste"), 1u);
    const auto logged = [&](const std::string& part) {
        return Until([&] { return server->Log().find(part) != std::string::npos; });
    };

    // Comment lines in the file are accepted.
    std::ofstream(conf) << "# fewer from one address\nname = Zweite\nmax-per-address = 2\n";
    server->Signal(SIGHUP);
    // The reload is logged, so waiting for the log line orders the steps: bob connects only after
    // the new name is in force.
    ASSERT_TRUE(logged("configuration reloaded, default channel \"Zweite\""));
    Player& bob = Connect("bob");
    EXPECT_EQ(bob.Count("ROOM 1 0 0 0x8000000d Zweite"), 1u);
    // A third connection from this address is one too many now.
    WaitForClose(RawConnection());
    EXPECT_TRUE(logged("refused connection from 127.0.0.1: 2 connections from this address "
                       "(limit 2)"));

    // A broken file changes nothing, and the server goes on.
    std::ofstream(conf) << "name = Dritte\nmax-per-address = lots\n";
    server->Signal(SIGHUP);
    EXPECT_TRUE(logged("configuration not reloaded: " + conf.string() +
                       ":2: max-per-address takes a number from 1 to 399"));
    alice.Do("say noch da");
    // The old settings remain, and chat still goes through.
    EXPECT_TRUE(Sees(bob, "CHAT 1 noch da"));
    EXPECT_EQ(server->Stop(SIGTERM), 0);
}

TEST_F(Lobby, OperatorCommandsThroughTheAdminSocket) {
    const std::string socket = (dir / "admin.sock").string();
    const std::vector<std::string> admin = {"--admin-socket", socket, "--ban-file",
                                            (dir / "bans").string()};
    StartServer(admin);
    const std::string bin = testsupport::BinDir().string();
    testsupport::TempDir data;
    // morvex-server ctl: the answer on stdout, the exit status says whether it was done.
    const auto ctl = [&](std::vector<std::string> words, int status) {
        // After the prefix, words[3] is the command itself, which the failure message below shows.
        words.insert(words.begin(), {"ctl", "--admin-socket", socket});
        ChildProcess run(bin + "/morvex-server", words, true);
        // Closing its input gives the ctl run end of input, so it cannot wait on the terminal.
        run.CloseInput();
        EXPECT_EQ(run.Wait(), status) << words[3];
        // The answer is the first line on standard output; an empty string when there is none.
        return run.Lines().empty() ? std::string() : run.Lines().front();
    };
    // The socket file allows only its owner to read and write it.
    EXPECT_EQ(std::filesystem::status(socket).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    const auto player = [&] {
        return std::make_unique<ChildProcess>(
            bin + "/morvex-cli",
            std::vector<std::string>{"--server", "127.0.0.1:" + std::to_string(server->Port()),
                                     "--name", "M\xc3\xbcller", "--data", data.path().string()},
            true);
    };
    auto cli = player();
    ASSERT_TRUE(cli->WaitForLine("SELECT 1 1"));
    EXPECT_NE(ctl({"who"}, 0).find("\"name\":\"M\xc3\xbcller\""), std::string::npos);
    ctl({"mute", "M\xc3\xbcller", "10m"}, 0);
    cli->Write("say hallo\n");
    // A muted player's line reaches no one, and the player is told so.
    EXPECT_TRUE(cli->WaitForLine("SERVER You are muted: your lines reach no one for now."));
    EXPECT_EQ(ctl({"kick", "M\xc3\xbcller", "flooding the lobby"}, 0),
              "{\"ok\":true,\"kicked\":{\"number\":1,\"name\":\"M\xc3\xbcller\"}}");
    EXPECT_TRUE(
        cli->WaitForLine("SERVER You have been removed from the server: flooding the lobby"));
    EXPECT_TRUE(cli->WaitForLine("CLOSED"));
    EXPECT_EQ(cli->Wait(), 1);
    // Exit status 1 means the request was understood but could not be carried out.
    EXPECT_EQ(ctl({"kick", "nobody"}, 1), "{\"ok\":false,\"error\":\"no player nobody\"}");
    EXPECT_EQ(ctl({"ban", "M\xc3\xbcller", "1h", "Beleidigungen"}, 0).rfind("{\"ok\":true", 0), 0u);

    // The ban outlives a restart: read from its file, refused at login.
    EXPECT_EQ(server->Stop(SIGTERM), 0);
    // The server removes its socket file when it stops.
    EXPECT_FALSE(std::filesystem::exists(socket));
    StartServer(admin);
    cli = player();
    // The ban is read back from --ban-file, so the restarted server refuses the name at login.
    EXPECT_TRUE(cli->WaitForLine("SERVER You are banned from this server: Beleidigungen"));
    EXPECT_TRUE(cli->WaitForLine("CLOSED"));
    EXPECT_NE(ctl({"status"}, 0).find("\"bans\":1"), std::string::npos);
    const std::string log = server->Log();
    EXPECT_NE(log.find("operator: kick M\xc3\xbcller \"flooding the lobby\": kicked client 1"),
              std::string::npos);
    EXPECT_NE(log.find("login as \"M\xc3\xbcller\" refused: name M\xc3\xbcller is banned"),
              std::string::npos);
    // No server behind the socket: status 2.
    EXPECT_EQ(server->Stop(SIGTERM), 0);
    // Exit status 2: no server answered on the socket.
    ctl({"status"}, 2);
}

namespace {

// One request on a fresh connection; everything the server answers until it closes.
std::string HttpExchange(std::uint16_t port, const std::string& request) {
    // Every exchange uses a fresh connection, and the answer is complete only when the server
    // closes it.
    const int fd = ConnectLoopback(port);
    EXPECT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(request.size()));
    std::string answer;
    char buffer[4096];
    // Reads until recv returns 0 (closed) or less (error), appending whatever arrived.
    for (ssize_t got; (got = recv(fd, buffer, sizeof buffer, 0)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(got));
    close(fd);
    return answer;
}

} // namespace

TEST_F(Lobby, MetricsPageInThePrometheusTextFormat) {
    // Port 0 lets the system choose; the chosen port is then read from the log.
    StartServer({"--metrics", "127.0.0.1:0"});
    const std::string log = server->Log();
    const auto at = log.find("metrics on http://127.0.0.1:");
    ASSERT_NE(at, std::string::npos) << log;
    const auto port = static_cast<std::uint16_t>(std::stoi(log.substr(at + 28)));
    Player& alice = Connect("alice");
    Player& bob = Connect("bob");
    alice.Do("say hallo");
    ASSERT_TRUE(Sees(bob, "CHAT 1 hallo"));
    alice.Do("game 3 4 Turnier");
    ASSERT_TRUE(Until([&] { return alice.Count("SELECT 1 2") > 0; }));

    const std::string answer = HttpExchange(port, "GET /metrics HTTP/1.1\r\nHost: x\r\n\r\n");
    const auto bodyAt = answer.find("\r\n\r\n");
    ASSERT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer;
    ASSERT_NE(bodyAt, std::string::npos);
    const std::string body = answer.substr(bodyAt + 4);
    // Content-Length must equal the size of the body that follows the blank line.
    EXPECT_NE(answer.find("Content-Length: " + std::to_string(body.size()) + "\r\n"),
              std::string::npos);
    // Every sample line is NAME[{LABELS}] VALUE, of a metric declared before it.
    std::map<std::string, double> samples;
    std::set<std::string> declared;
    std::istringstream lines(body);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("# TYPE ", 0) == 0) {
            // The name runs from index 7, just after "# TYPE ", to the next space: "# TYPE
            // morvex_players gauge" gives "morvex_players".
            declared.insert(line.substr(7, line.find(' ', 7) - 7));
            continue;
        }
        if (line.rfind("# HELP ", 0) == 0)
            continue;
        const auto space = line.rfind(' ');
        ASSERT_NE(space, std::string::npos) << line;
        const std::string key = line.substr(0, space);
        const std::string name = key.substr(0, key.find('{'));
        // A sample may carry a suffix after its declared name: morvex_step_seconds_count is
        // accepted when morvex_step_seconds is declared.
        EXPECT_TRUE(declared.count(name) || declared.count(name.substr(0, name.rfind('_'))))
            << line;
        std::size_t used = 0;
        samples[key] = std::stod(line.substr(space + 1), &used);
        // used must cover the whole rest of the line, so a value with trailing characters fails.
        EXPECT_EQ(used, line.size() - space - 1) << line;
    }
    EXPECT_EQ(samples["morvex_clients_connected"], 2);
    EXPECT_EQ(samples["morvex_players"], 2);
    EXPECT_EQ(samples["morvex_rooms{kind=\"channel\"}"], 1);
    EXPECT_EQ(samples["morvex_rooms{kind=\"game\"}"], 1);
    EXPECT_EQ(samples["morvex_chat_lines_total"], 1);
    // At this point the server has sent out more bytes than it received.
    EXPECT_GT(samples["morvex_bytes_out_total"], samples["morvex_bytes_in_total"]);
    EXPECT_GT(samples["morvex_step_seconds_count"], 0);

    // A departure is counted by its cause; anything but the one GET is refused.
    bob.session.SayGoodbye();
    ASSERT_TRUE(Sees(alice, "EXIT 2"));
    // HTTP/1.0 is answered as well.
    EXPECT_NE(HttpExchange(port, "GET /metrics HTTP/1.0\r\n\r\n")
                  .find("morvex_disconnects_total{cause=\"said goodbye\"} 1\n"),
              std::string::npos);
    EXPECT_EQ(HttpExchange(port, "GET / HTTP/1.1\r\n\r\n").rfind("HTTP/1.1 404 Not Found\r\n", 0),
              0u);
    EXPECT_EQ(HttpExchange(port, "DELETE /metrics HTTP/1.1\r\n\r\n")
                  .rfind("HTTP/1.1 405 Method Not Allowed\r\n", 0),
              0u);
}

// The socket file is owner-only; the server checks the peer itself too, so a
// socket opened up by mistake still serves no one else.
TEST_F(Lobby, AdminSocketRefusesOtherUsers) {
    // Connecting as another user requires changing uid, which only root can do.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    const auto socket = dir / "admin.sock";
    StartServer({"--admin-socket", socket.string()});
    namespace fs = std::filesystem;
    // others_exec on the folder lets uid 65534 reach the socket inside it.
    fs::permissions(dir.path(), fs::perms::others_exec, fs::perm_options::add);
    // With the file open to everyone, the only remaining check is the server's own check of the
    // peer.
    fs::permissions(socket, fs::perms::all);
    ChildProcess stranger("/usr/bin/setpriv",
                          {"--reuid=65534", "--regid=65534", "--clear-groups",
                           (testsupport::BinDir() / "morvex-server").string(), "ctl",
                           "--admin-socket", socket.string(), "say", "hallo"},
                          true);
    stranger.CloseInput();
    EXPECT_EQ(stranger.Wait(), 2);
    // The refused ctl run prints nothing on standard output.
    EXPECT_TRUE(stranger.Lines().empty());
    EXPECT_TRUE(Until([&] {
        return server->Log().find("admin socket: connection of uid 65534 refused") !=
               std::string::npos;
    }));
    // No operator command reached the server.
    EXPECT_EQ(server->Log().find("operator:"), std::string::npos);
}
