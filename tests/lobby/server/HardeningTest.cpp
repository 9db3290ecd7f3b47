// One hostile client beside honest ones, on the server core with a fake
// clock: whatever it sends, it is the one that goes.
#include "LobbyHarness.h"
#include "ServerLimits.h"
#include "TempDir.h"
#include "TestData.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

namespace {

struct Attack {
    const char* what;
    bool identifies;
    bool reads; // takes its output, as a client that confirms at once would
    std::function<void(LobbyHarness&, std::uint16_t, int)> step;
};

const Attack kAttacks[] = {
    {"away flood", true, true,
     [](LobbyHarness& h, std::uint16_t a, int i) { h.Send(a, CPacketAway(a, i % 2 ? 0x10 : 0)); }},
    {"room churn", true, true,
     [](LobbyHarness& h, std::uint16_t a, int i) {
         if (i % 2)
             h.Send(a, CPacketGameSelect(a, 1, 0, "")); // back to the lobby: the room goes
         else
             h.Send(a, CPacketCreateGame(a, 0, 0, 0, "churn", ""));
     }},
    {"game actions", true, true,
     [](LobbyHarness& h, std::uint16_t a, int i) {
         if (i == 0)
             h.Send(a, CPacketCreateGame(a, 0, 3, 0, "game", ""));
         else
             h.Send(a, CPacketAction(a, 1, static_cast<std::uint32_t>(i)));
     }},
    {"notify flood without reading", true, false,
     [](LobbyHarness& h, std::uint16_t a, int) {
         std::vector<std::uint8_t> bundle{100};
         for (int k = 0; k < 100; ++k)
             bundle.insert(bundle.end(), {63, 2, static_cast<std::uint8_t>(a), 0});
         h.SendRaw(a, bundle);
     }},
    {"notify flood before identifying", false, false,
     [](LobbyHarness& h, std::uint16_t a, int) { h.Send(a, CPacketNotify(a)); }},
};

} // namespace

TEST(Hardening, AttackerIsDroppedAndHonestClientsLoseNothing) {
    for (const Attack& attack : kAttacks) {
        ServerOptions options;
        options.maxOutputBytes = 64 * 1024;
        LobbyHarness h(options);
        std::vector<std::uint16_t> honest;
        for (int i = 0; i < 30; ++i)
            honest.push_back(h.Login("p" + std::to_string(i), "10.0.1." + std::to_string(i)));
        const auto attacker =
            attack.identifies ? h.Login("mallory", "10.0.9.9") : h.Connect("10.0.9.9");
        h.DrainAll();
        std::size_t mostHeld = 0;
        for (int i = 0; i < 20000 && !h.IsClosed(attacker); ++i) {
            attack.step(h, attacker, i);
            if (attack.reads)
                h.TakeBytes(attacker);
            // Honest clients read, and one of them changes its away state
            // twice a second, as often as a person might.
            for (std::uint16_t n : honest) {
                if (const ClientOutput* output = h.lobby.Output(n))
                    mostHeld = std::max(mostHeld, output->Backlog());
                h.TakeBytes(n);
            }
            if (i % 500 == 0)
                h.Send(honest[0], CPacketAway(honest[0], i % 1000 ? 0x10 : 0));
            h.Advance(1ms);
        }
        EXPECT_TRUE(h.IsClosed(attacker)) << attack.what;
        for (std::uint16_t n : honest)
            EXPECT_FALSE(h.IsClosed(n)) << attack.what << ": client " << n;
        EXPECT_LE(mostHeld, options.maxOutputBytes) << attack.what;
        EXPECT_FALSE(h.Logged("client 1: away change refused")) << attack.what;
        // The others are served as before.
        h.Send(honest[1], CPacketMessage(honest[1], "still here"));
        EXPECT_EQ(h.Take(honest[2]), Lines({"Message 2 still here"})) << attack.what;
    }
}

TEST(Hardening, OutputIsHeldCompactlyAndCountedInRealBytes) {
    ServerOptions options;
    options.chatBurst = 1000;
    LobbyHarness h(options);
    const auto alice = h.Login("alice");
    const auto bob = h.Login("bob");
    h.TakeBytes(alice);
    // Two hundred short lines that bob does not read: each waits as a few
    // bytes in a shared chunk, not as a block of its own.
    for (int i = 0; i < 200; ++i) {
        h.Send(alice, CPacketMessage(alice, "hi"));
        h.TakeBytes(alice);
    }
    const ClientOutput* output = h.lobby.Output(bob);
    ASSERT_NE(output, nullptr);
    EXPECT_LE(output->Backlog(), 2 * ByteQueue::kChunk);
    EXPECT_EQ(h.Take(bob).size(), 200u);
    EXPECT_EQ(output->Backlog(), 0u);
}

TEST(Hardening, RoomNamesFollowTheNameRules) {
    for (const char* name : {"two\nlines", "tab\there", "\x1b[31mred"}) {
        LobbyHarness h;
        const auto alice = h.Login("alice");
        const auto bob = h.Login("bob");
        h.DrainAll();
        h.Send(alice, CPacketCreateGame(alice, 0, 0, 0, name, ""));
        EXPECT_EQ(h.Take(alice),
                  Lines({"ServerMessage A room name must not hold control characters."}));
        EXPECT_EQ(h.Take(bob), Lines());
        EXPECT_EQ(h.lobby.FindRoom(2), nullptr);
        for (const auto& line : h.lines)
            EXPECT_EQ(line.find_first_of("\n\t\x1b"), std::string::npos) << line;
    }
}

TEST(Hardening, ClientTextsAreEscapedAndUtf8InTheLog) {
    const std::pair<std::string, std::string> cases[] = {
        {"a\nb\r", "a\\x0ab\\x0d"},
        {"say \"hi\" \\o/", "say \\\"hi\\\" \\\\o/"},
        {"Hafen \xDC", "Hafen \xC3\x9C"}, // the lobby's code page in, UTF-8 out
        {"\x7f", "\\x7f"},
    };
    for (const auto& [text, logged] : cases)
        EXPECT_EQ(LogText(text), logged);
    EXPECT_EQ(LogAddress("::1"), "[::1]");
    EXPECT_EQ(LogAddress("10.0.0.1"), "10.0.0.1");
}

TEST(Hardening, LogFileIsCappedWithOnePredecessor) {
    testsupport::TempDir dir;
    const auto path = dir.path() / "server.log";
    {
        ServerLog log;
        ASSERT_TRUE(log.OpenFile(path.string(), 1000));
        for (int i = 0; i < 100; ++i)
            log.Line("line %d of some length to fill the file", i);
    }
    ASSERT_TRUE(std::filesystem::exists(path));
    ASSERT_TRUE(std::filesystem::exists(path.string() + ".1"));
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".2"));
    EXPECT_LE(std::filesystem::file_size(path), 1000u);
    EXPECT_LE(std::filesystem::file_size(path.string() + ".1"), 1000u);
    const std::string last = testsupport::ReadText(path);
    EXPECT_NE(last.find("line 99 of"), std::string::npos);
}

TEST(Hardening, ReconnectingIsPacedPerAddress) {
    ServerOptions options;
    options.maxPerAddress = 100;
    LobbyHarness h(options);
    // Everyone behind one address may arrive at once...
    for (int i = 0; i < 32; ++i)
        ASSERT_NE(h.Login("p" + std::to_string(i), "10.0.0.7"), 0) << i;
    // ...but a client that keeps coming back is refused before anyone hears of it.
    const auto other = h.Login("other", "10.0.0.8");
    h.DrainAll();
    std::vector<std::uint8_t> refusal;
    EXPECT_EQ(h.lobby.Accept("10.0.0.7", h.now, &refusal), 0);
    EXPECT_EQ(DescribeStream(refusal),
              Lines({"ServerMessage Too many connections from your address."}));
    EXPECT_TRUE(h.Logged("refused connection from 10.0.0.7: connecting faster than 1 per second"));
    EXPECT_EQ(h.Take(other), Lines());
    h.Advance(1s);
    EXPECT_NE(h.Connect("10.0.0.7"), 0);
    EXPECT_EQ(h.Connect("10.0.0.7"), 0);
    EXPECT_NE(h.Connect("10.0.0.9"), 0); // other addresses are not affected
}

// Opening, entering and closing rooms as fast as the budget allows writes
// one line of each kind a second, like every other request of a client.
TEST(Hardening, RoomChurnIsFoldedInTheLog) {
    ServerOptions options;
    options.changeBurst = 100;
    LobbyHarness h(options);
    const auto alice = h.Login("alice");
    const auto bob = h.Login("bob");
    auto count = [&h](const std::string& part) {
        return std::count_if(h.lines.begin(), h.lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        });
    };
    for (int i = 0; i < 5; ++i) {
        h.Send(alice, CPacketCreateGame(alice, 0, 3, 2, "churn", ""));
        h.Send(alice, CPacketGameSelect(alice, 1, 0, "")); // back: the game closes
    }
    EXPECT_EQ(count("client 1 opened game"), 1);
    EXPECT_EQ(count("client 1 entered room"), 1);
    EXPECT_EQ(count("closed"), 1);
    h.Advance(1s);
    EXPECT_EQ(count("more in the last second"), 3);
    EXPECT_TRUE(h.Logged("client 1 opened game 6 \"churn\" (type 3, max 2) \u2026 and 4 more"));
    EXPECT_TRUE(h.Logged("room 6 closed \u2026 and 4 more"));
    // Another client's lines are its own.
    h.Send(bob, CPacketCreateGame(bob, 0, 3, 2, "bob", ""));
    EXPECT_EQ(count("client 2 opened game"), 1);
}
