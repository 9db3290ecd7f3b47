// morvex-cli as a program against a real morvex-server, with players of the
// command-line client's session layer in this process as its peers.
#include "CliSession.h"
#include "ServerLobby.h"
#include "ServerProcess.h"
#include "TempDir.h"
#include "TestData.h"
#include "net/Packets.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Collects what the session prints and the errors it reports later, through the two callbacks.
struct Player {
    std::vector<std::string> lines;
    std::vector<std::string> errors;
    CliSession session{[this](const std::string& line) { lines.push_back(line); },
                       [this](const std::string& why) { errors.push_back(why); }};

    bool Saw(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Returns the error text, which is empty when the command was accepted or queued; the return
    // value of Command is ignored.
    std::string Do(const std::string& command) {
        std::string error;
        session.Command(command, error);
        return error;
    }
};

class CliProgram : public ServerLobby<Player> {
protected:
    // The server is started for every test after the base setup.
    void SetUp() override {
        ServerLobby::SetUp();
        StartServer();
    }

    // A player whose login has not yet been answered, or (`wait`) is done.
    Player& Connect(const std::string& name, bool wait = true) {
        // Login only sends the request; with `wait` the test waits until the server has answered.
        Player& p = NewPlayer();
        Login(p, name);
        if (wait) {
            EXPECT_TRUE(Until([&] { return p.session.LoggedIn(); })) << name;
        }
        return p;
    }

    // Starts the morvex-cli binary from the build's bin folder against the running server's port.
    // Every CLI in one test shares the cliData folder.
    std::unique_ptr<ChildProcess> Cli(const std::string& name,
                                      const std::string& address = "127.0.0.1") {
        return std::make_unique<ChildProcess>(
            (testsupport::BinDir() / "morvex-cli").string(),
            std::vector<std::string>{"--server=" + address + ":" + std::to_string(server->Port()),
                                     "--name=" + name, "--data", cliData.path().string()},
            true);
    }

    testsupport::TempDir cliData;
};

} // namespace

TEST_F(CliProgram, NamesAndTextsWithUmlautsArriveAsThemselves) {
    Player& anna = Connect("Anna");
    // The name is UTF-8 on the command line; the session keeps it in code page 1252, where ü is
    // one byte, and prints it as UTF-8 again.
    auto cli = Cli("J\xc3\xbcrgen");
    ASSERT_TRUE(cli->WaitForLine("SELECT 2 1"));
    EXPECT_TRUE(Until([&] { return anna.Saw("JOIN 2 J\xc3\xbcrgen"); }));
    EXPECT_EQ(anna.session.GetClient(2).GetName(), std::string("J\xfcrgen")); // the lobby's 1252

    // The literal is split so that "\x9f" is not read together with the following "e" as one
    // longer hex escape.
    cli->Write("say Gr\xc3\xbc\xc3\x9f"
               "e\n");
    EXPECT_TRUE(Until([&] {
        return anna.Saw("CHAT 2 Gr\xc3\xbc\xc3\x9f"
                        "e");
    }));
    anna.Do("channel Hafen \xc3\x9c");
    // The CLI receives Anna's new channel, room 2, in UTF-8.
    EXPECT_TRUE(cli->WaitForLine("ROOM 2 0 0 0x80000005 Hafen \xc3\x9c"));
    // The sender echoes its own private message as PRIVATETO, and the receiver sees it as PRIVATE
    // from client 2.
    cli->Write("msg 1 \xe2\x82\xac 5\n");
    EXPECT_TRUE(cli->WaitForLine("PRIVATETO 1 \xe2\x82\xac 5"));
    EXPECT_TRUE(Until([&] { return anna.Saw("PRIVATE 2 \xe2\x82\xac 5"); }));
}

// Whatever a peer puts into a text, one event stays one output line.
TEST_F(CliProgram, LineBreaksAndControlCharactersInTextsAreEscaped) {
    Player& anna = Connect("Anna");
    auto cli = Cli("Ben");
    ASSERT_TRUE(cli->WaitForLine("SELECT 2 1"));
    anna.session.Send(CPacketPrivateMessage(1, 2, "eins\nzwei\r\tC:\\x \x1b[2J\x81"));
    // Newline, CR and tab become \n, \r and \t, a backslash is doubled, and the escape byte and
    // 0x81 become uppercase \xHH.
    EXPECT_TRUE(cli->WaitForLine("PRIVATE 1 eins\\nzwei\\r\\tC:\\\\x \\x1B[2J\\x81"));
    anna.session.Send(CPacketMessage(1, "a\nb"));
    EXPECT_TRUE(cli->WaitForLine("CHAT 1 a\\nb"));
    // If the newline had been printed as it is, "zwei" would have become a line of its own.
    for (const std::string& line : cli->Lines())
        EXPECT_NE(line, "zwei") << "a text broke its line";
}

// Binds a TCP socket to ::1 on port 0 and closes it again; a failed socket() or bind() both mean
// no IPv6 loopback.
bool HasIpv6Loopback() {
    const int probe = ::socket(AF_INET6, SOCK_STREAM, 0);
    if (probe < 0)
        return false;
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    const bool bound = ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    return bound;
}

TEST_F(CliProgram, ConnectsOverIpv6) {
    if (!HasIpv6Loopback())
        GTEST_SKIP() << "this machine has no IPv6 loopback (::1)";
    // A folder of its own: the first server's port file must not be read.
    testsupport::TempDir v6Dir;
    // The first server is stopped before its replacement is started. Port 0 lets the system
    // choose, and Port() reads the chosen port back.
    server.reset();
    server = std::make_unique<ServerProcess>(v6Dir.path(),
                                             std::vector<std::string>{"--listen", "[::1]:0"});
    ASSERT_NE(server->Port(), 0);
    // The CLI takes the address in brackets, giving "--server=[::1]:PORT".
    auto cli = Cli("Anna", "[::1]");
    ASSERT_TRUE(cli->WaitForLine("SELECT 1 1"));
    cli->Write("quit\n");
    EXPECT_EQ(cli->Wait(), 0);
    // The library's own client: an IPv6 text without brackets, and one
    // that is no address.
    Player& ben = *players.emplace_back(std::make_unique<Player>());
    // This player is set up by hand instead of with Connect, so StartClient can be given the host
    // text directly. The return value is 1 on success and 0 for a text that is no address.
    ben.session.Set(&driver, 0);
    ben.session.SetIdentity("Ben", 0);
    ASSERT_EQ(ben.session.StartClient("::1", server->Port(), 31, 1), 1);
    EXPECT_TRUE(Until([&] { return ben.session.LoggedIn(); }));
    Player& bad = *players.emplace_back(std::make_unique<Player>());
    bad.session.Set(&driver, 0);
    EXPECT_EQ(bad.session.StartClient("::1::2", server->Port(), 31, 1), 0);
    server.reset(); // while its folder is still there
}

// Everything written before the login is answered, even with the input
// already closed, is carried out in order; then the client leaves in an
// orderly way.
TEST_F(CliProgram, CommandsBeforeTheLoginAreKeptAndRunInOrder) {
    // Command names ignore case ("SAY"). The input is closed right away, and the program must
    // still carry out every line before it exits with 0.
    Player& anna = Connect("Anna");
    auto cli = Cli("zed");
    cli->Write("SAY eins\nchannel Bucht\nsay zwei\nmsg 1 drei\n");
    cli->CloseInput();
    EXPECT_EQ(cli->Wait(), 0);
    EXPECT_TRUE(Until([&] { return anna.Saw("EXIT 2"); }));
    const std::vector<std::string> expected{"CHAT 2 eins", "ROOM 2 0 0 0x80000005 Bucht",
                                            "SELECT 2 2", "PRIVATE 2 drei"};
    std::vector<std::string> seen;
    // Only the four expected events are kept, so other traffic cannot disturb the order check.
    // SELECT 2 2 is the CLI entering its new channel, room 2.
    for (const std::string& line : anna.lines)
        if (std::find(expected.begin(), expected.end(), line) != expected.end())
            seen.push_back(line);
    EXPECT_EQ(seen, expected);
    // "zwei" was said in the new channel, which Anna is not in.
    EXPECT_FALSE(anna.Saw("CHAT 2 zwei"));
    EXPECT_EQ(cli->Lines().back(), "CLOSED");
    const std::string log = server->Log();
    EXPECT_NE(log.find("client 2 (zed) left: said goodbye"), std::string::npos) << log;
    // A goodbye logged as the reason for leaving, and no receive error, show that the client
    // closed the connection in an orderly way.
    EXPECT_EQ(log.find("receive error"), std::string::npos) << log;

    // The same in process: kept while the login runs, errors reported then.
    Player& late = Connect("late", false);
    // While the login is still running, both commands are accepted without an error. The unknown
    // client 99 is reported through the error callback only after the login is answered.
    EXPECT_EQ(late.Do("msg 99 niemand"), "");
    EXPECT_EQ(late.Do("say da"), "");
    EXPECT_TRUE(Until([&] {
        return late.session.LoggedIn() &&
               anna.Saw("CHAT " + std::to_string(late.session.GetOwnNumber()) + " da");
    }));
    EXPECT_EQ(late.errors, std::vector<std::string>{"no client 99 (see who)"});
}

TEST_F(CliProgram, ARefusedLoginPrintsTheServersMessageAndFails) {
    Connect("zed");
    // Whether the input is still open or already closed, a refused login ends with status 1 and a
    // final CLOSED line.
    for (bool closeInput : {false, true}) {
        auto cli = Cli("zed");
        if (closeInput)
            cli->CloseInput();
        EXPECT_TRUE(cli->WaitForLine("SERVER That name is already in use."));
        EXPECT_EQ(cli->Wait(), 1) << closeInput;
        EXPECT_EQ(cli->Lines().back(), "CLOSED");
    }
}

TEST_F(CliProgram, RequestsThatCannotBeServedAndListings) {
    Player& anna = Connect("Anna");
    Player& ben = Connect("Ben");
    const struct {
        const char* command;
        const char* error;
    } refused[] = {
        {"msg 9 hallo", "no client 9 (see who)"},
        {"start los", "you do not host a game (open one with game)"},
        {"say", "usage: say TEXT (the text is empty)"},
        {"msg 1   ", "usage: msg N TEXT (the text is empty)"},
        {"game 3 4 -p geheim", "usage: game TYPE MAX [-p PASSWORD] NAME (the name is empty)"},
        {"channel", "usage: channel NAME (the name is empty)"},
        {"tanz", "unknown command \"tanz\" (see help)"},
    };
    for (const auto& c : refused)
        EXPECT_EQ(ben.Do(c.command), c.error) << c.command;

    // Texts are counted in bytes of the code page: a euro sign is one. One
    // byte more than fits is refused rather than sent as an empty text.
    const std::string euro = "\xe2\x82\xac";
    // Each limit is one byte below the text: 251 against 250 for say, 249 against 248 for msg, and
    // so on. For game, the name and the password are counted together: "pw" plus 243 is 245,
    // against 244.
    const struct {
        std::string command;
        std::string error;
    } tooLong[] = {
        {"say " + std::string(251, 'x'),
         "say: the text is too long: 251 bytes, at most 250 fit in one packet"},
        {"msg 1 " + std::string(249, 'x'),
         "msg: the text is too long: 249 bytes, at most 248 fit in one packet"},
        {"channel " + std::string(245, 'x'),
         "channel: the name is too long: 245 bytes, at most 244 fit in one packet"},
        {"game 3 4 -p pw " + std::string(243, 'x'), "game: the name and password together are "
                                                    "too long: 245 bytes, at most 244 fit in "
                                                    "one packet"},
        {"join 1 " + std::string(248, 'x'),
         "join: the password is too long: 248 bytes, at most 247 fit in one packet"},
    };
    for (const auto& c : tooLong)
        EXPECT_EQ(ben.Do(c.command), c.error) << c.command.substr(0, 12);
    std::string longest;
    for (int i = 0; i < 250; ++i)
        longest += euro;
    // 250 euro signs are 750 bytes of UTF-8 but 250 bytes in the code page, exactly the say limit.
    EXPECT_EQ(ben.Do("say " + longest), "");
    EXPECT_TRUE(Until([&] { return anna.Saw("CHAT 2 " + longest); }));

    EXPECT_EQ(ben.Do("Game 3 4 -p geheim Duell am Hafen"), "");
    EXPECT_TRUE(Until([&] { return anna.Saw("ROOM 2 3 4 0x80000003 Duell am Hafen"); }));
    EXPECT_EQ(anna.Do("join 2"), "");
    // Joining without the password is answered with DENIED 14; joining with it moves Anna into
    // room 2, which Ben sees as SELECT 1 2.
    EXPECT_TRUE(Until([&] { return anna.Saw("DENIED 14"); }));
    EXPECT_EQ(anna.Do("JOIN 2 geheim"), "");
    EXPECT_TRUE(Until([&] { return ben.Saw("SELECT 1 2"); }));
    EXPECT_EQ(anna.Do("start los"), "you do not host a game (open one with game)");
    // Ben hosts room 2, so start now fails only on its 250-byte text limit.
    EXPECT_EQ(ben.Do("start " + std::string(251, 'x')),
              "start: the text is too long: 251 bytes, at most 250 fit in one packet");

    // Cleared so that only the two listings remain to compare; each listing ends with its own END
    // line.
    ben.lines.clear();
    EXPECT_EQ(ben.Do("who"), "");
    EXPECT_EQ(ben.Do("Rooms"), "");
    EXPECT_EQ(ben.lines,
              (std::vector<std::string>{"WHO 1 1 2 0 Anna", "WHO 2 1 2 0 Ben", "END who",
                                        "ROOMS 1 0 2 0 0 0x8000000d Lobby",
                                        "ROOMS 2 3 2 0 4 0x80000003 Duell am Hafen", "END rooms"}));
    ben.lines.clear();
    EXPECT_EQ(ben.Do("help"), "");
    // Help prints one line per CommandHelp entry, then "END help".
    EXPECT_EQ(ben.lines.size(), CliSession::CommandHelp().size() + 1);
    EXPECT_EQ(ben.lines.back(), "END help");
}
