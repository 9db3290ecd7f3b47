/*
 * Tests CliSession on its own, without a server. Packets handed to PacketProc must each become one
 * printed line and must also update the session's client and room lists. Commands other than quit
 * must fail while there is no connection.
 */
#include "CliSession.h"

#include "TempDir.h"
#include "log/Log.h"
#include "net/Packets.h"

#include <gtest/gtest.h>

namespace {

struct Printed {
    std::vector<std::string> lines;
    // Uses the constructor with only a line callback and no error callback.
    CliSession session{[this](const std::string& line) { lines.push_back(line); }};

    // Accepts any packet type and hands it to the session as if it had been received.
    template <typename P> void Receive(P&& packet) { session.PacketProc(packet); }
};

} // namespace

TEST(CliSession, PrintsOneLinePerEvent) {
    testsupport::TempDir dir;
    // Logging is pointed at a temporary folder for this test.
    SetLogDirectory(dir.path());
    Printed p;
    // The 1252 name is printed as UTF-8, "Müller". Game id 0x107 is printed in decimal as 263, and
    // the away value 0x10 as 16.
    p.Receive(CPacketJoin(5, "M\xfcller")); // 1252 text
    p.Receive(CPacketCreateGame(0, 1, 0, 0, "Hafen", ""));
    p.Receive(CPacketCreateGame(5, 0x107, 3, 4, "Duell", "*"));
    p.Receive(CPacketGameSelect(5, 0x107, 0, ""));
    p.Receive(CPacketStartGame(0x107, "-join 1.2.3.4"));
    // Split so that "\xdf" does not take the following "e" into its hex escape.
    p.Receive(CPacketMessage(5, "Gr\xfc\xdf"
                                "e"));
    p.Receive(CPacketPrivateMessage(5, 6, "psst"));
    p.Receive(CPacketServerMessage("Wartung um 8"));
    p.Receive(CPacketAway(5, 0x10));
    p.Receive(CPacketDenied(14));
    p.Receive(CPacketDestroyGame(0x107));
    p.Receive(CPacketExit(5));
    EXPECT_EQ(p.lines,
              (std::vector<std::string>{
                  "JOIN 5 Müller", "ROOM 1 0 0 0x8000000d Hafen", "ROOM 263 3 4 0x80000003 Duell",
                  "SELECT 5 263", "START 263 -join 1.2.3.4", "CHAT 5 Grüße", "PRIVATE 5 psst",
                  "SERVER Wartung um 8", "AWAY 5 16", "DENIED 14", "DESTROY 263", "EXIT 5"}));
    // The packets also reached the library's registries.
    EXPECT_EQ(p.session.FindClient(5), nullptr); // gone with its EXIT
    EXPECT_NE(p.session.FindMatchRoom(1), nullptr);
}

TEST(CliSession, PrintsGameInformationOfAFinishedTransfer) {
    testsupport::TempDir dir;
    SetLogDirectory(dir.path());
    Printed p;
    const std::uint8_t block[] = {7, 1, 'a', ' ', 'b', 0};
    // The transfer announces the six block bytes; after the first 4 nothing is printed, and the
    // INFO line appears only once the last 2 have arrived.
    p.Receive(CPacketHugeStart(0, kHugeGameInfo, sizeof block, ""));
    p.Receive(CPacketHuge(0, block, 4));
    EXPECT_TRUE(p.lines.empty());
    p.Receive(CPacketHuge(0, block + 4, 2));
    EXPECT_EQ(p.lines, (std::vector<std::string>{"INFO 263 a b"}));
}

TEST(CliSession, CommandsNeedAConnectionButQuitDoesNot) {
    testsupport::TempDir dir;
    SetLogDirectory(dir.path());
    Printed p;
    std::string error;
    // Sending needs a connection. An empty command succeeds, and quit works offline and sets
    // QuitRequested.
    EXPECT_FALSE(p.session.Command("say hello", error));
    EXPECT_EQ(error, "not connected");
    EXPECT_TRUE(p.session.Command("", error));
    EXPECT_FALSE(p.session.QuitRequested());
    EXPECT_TRUE(p.session.Command("quit", error));
    EXPECT_TRUE(p.session.QuitRequested());
}
