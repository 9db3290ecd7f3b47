/*
 * Tests the operator console, where AdminCommands runs text commands against a LobbyHarness lobby
 * and answers with JSON that starts with {"ok":true or {"ok":false,"error":. Operated drives the
 * harness after each command so the packets queued for clients can be taken as text lines. Its
 * reload callback returns `reloadAnswer`, which the test can change. Further tests cover word
 * splitting and durations, the line reader's length bound, and how BanList saves, loads and
 * expires bans.
 */
#include "AdminCommands.h"

#include "BanList.h"
#include "LineReader.h"
#include "LobbyHarness.h"
#include "TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

namespace {

struct Operated : LobbyHarness {
    explicit Operated(ServerOptions o = {}) : LobbyHarness(std::move(o)) {}
    // The lambda reads `reloadAnswer` each time it is called, so a test can change what "reload"
    // reports between runs.
    AdminCommands admin{lobby, log, [this] { return reloadAnswer; }};
    std::string reloadAnswer;

    std::string Run(const std::string& line) {
        const std::string answer = admin.Run(line);
        DrainAllButKeep();
        return answer;
    }
    // The harness collects what the server queued only when driven.
    void DrainAllButKeep() { Advance(0ms); }
};

bool Ok(const std::string& answer) {
    // rfind with position 0 checks only whether the answer begins with the success prefix.
    return answer.rfind("{\"ok\":true", 0) == 0;
}

} // namespace

TEST(AdminCommands, KickTellsTheReasonThenClosesAndTheOthersSeeTheExit) {
    Operated h;
    const auto alice = h.Login("alice");
    // The name is stored as a single byte (0xFC), while the command below names the player in
    // UTF-8 and gets UTF-8 back in the JSON.
    const auto bob = h.Login("M\xfcller"); // the lobby's code page
    h.DrainAll();
    EXPECT_EQ(h.Run("kick M\xc3\xbcller \"flooding the lobby\""),
              "{\"ok\":true,\"kicked\":{\"number\":2,\"name\":\"M\xc3\xbcller\"}}");
    EXPECT_TRUE(h.IsClosed(bob));
    // The kicked player is told the reason before the connection closes, and the other player sees
    // an Exit with the kicked player's number.
    EXPECT_EQ(h.Take(bob), Lines({"ServerMessage You have been removed from the server: "
                                  "flooding the lobby"}));
    EXPECT_EQ(h.Take(alice), Lines({"Exit 2"}));
    EXPECT_TRUE(h.Logged("operator: kick M\xc3\xbcller \"flooding the lobby\": kicked client 2"));

    // By number, and refusals that change nothing.
    EXPECT_TRUE(Ok(h.Run("kick 1")));
    EXPECT_TRUE(h.IsClosed(alice));
    // These are an unknown name, a missing argument, an unknown number, an empty "say", an unknown
    // command and an unclosed quote, and each gets an error answer.
    for (const char* line : {"kick nobody", "kick", "kick 77", "say", "frobnicate", "kick \"x"})
        EXPECT_EQ(h.Run(line).rfind("{\"ok\":false,\"error\":", 0), 0u) << line;
}

TEST(AdminCommands, StatusWhoRoomsAndSayDescribeTheLobby) {
    Operated h;
    const auto alice = h.Login("alice");
    h.Send(alice, CPacketCreateGame(alice, 0, 3, 4, "du\"el", ""));
    h.Connect(); // not identified: a connection, not a player
    h.DrainAll();
    const std::string status = h.Run("status");
    // The unidentified connection counts under connections but not players. Here the room count is
    // 2, matching the channel 1 and game 2 that "who" shows.
    EXPECT_NE(status.find("\"connections\":2,\"players\":1,\"rooms\":2,"), std::string::npos)
        << status;
    EXPECT_EQ(h.Run("who"), "{\"ok\":true,\"players\":[{\"number\":1,\"name\":\"alice\","
                            "\"address\":\"10.0.0.1\",\"channel\":1,\"game\":2,\"away\":0,"
                            "\"muted\":false}]}");
    const std::string rooms = h.Run("rooms");
    // The quote in the game name is escaped in the JSON.
    EXPECT_NE(rooms.find("{\"number\":2,\"name\":\"du\\\"el\",\"kind\":\"game\",\"host\":1,"
                         "\"players\":1"),
              std::string::npos)
        << rooms;
    // "told" counts the players the message reached.
    EXPECT_EQ(h.Run("say Wartung um 20 Uhr"), "{\"ok\":true,\"told\":1}");
    EXPECT_EQ(h.Take(alice), Lines({"ServerMessage Wartung um 20 Uhr"}));
    // A text no server message can carry is refused, not cut.
    EXPECT_FALSE(Ok(h.Run("say " + std::string(253, 'x'))));
    // The escaped tab becomes part of the text, and a text holding a tab is refused too.
    EXPECT_FALSE(Ok(h.Run("say \"a\\\tb\"")));
}

TEST(AdminCommands, BansRefuseLoginsByNameAndAddressUntilLifted) {
    Operated h;
    const auto alice = h.Login("alice", "10.1.2.3");
    const auto carol = h.Login("carol", "192.168.0.9");
    h.DrainAll();
    // A ban throws out who it covers, in order, with the reason.
    EXPECT_EQ(h.Run("ban 10.0.0.0/8 2h \"open proxy\""),
              "{\"ok\":true,\"banned\":\"10.0.0.0/8\",\"kind\":\"address\",\"kicked\":1}");
    EXPECT_TRUE(h.IsClosed(alice));
    EXPECT_EQ(h.Take(alice), Lines({"ServerMessage You are banned from this server: open proxy"}));
    EXPECT_FALSE(h.IsClosed(carol));
    EXPECT_TRUE(Ok(h.Run("ban carol forever")));
    EXPECT_TRUE(h.IsClosed(carol));

    struct Case {
        const char* name;
        const char* address;
        bool refused;
    };
    // An address ban matches by prefix, including IPv4 mapped into IPv6, while a name ban matches
    // the exact name from any address.
    const Case cases[] = {
        {"dave", "10.200.0.1", true},      // inside the prefix
        {"dave", "::ffff:10.9.9.9", true}, // IPv4 through an IPv6 socket
        {"dave", "11.0.0.1", false},       // outside
        {"carol", "172.16.0.1", true},     // the name, from anywhere
        {"Carol", "172.16.0.1", false},    // names compare exactly
        {"dave", "2001:db8::1", false},
    };
    for (const Case& c : cases) {
        // Taking the first lines clears the greeting so that only the login answer is checked
        // below.
        const auto n = h.Connect(c.address);
        h.Take(n);
        h.Send(n, CPacketID(n, 0, c.name));
        // Client numbers come back: a refused one is gone, not just closed before.
        EXPECT_EQ(h.lobby.FindClient(n) == nullptr, c.refused) << c.name << " from " << c.address;
        if (c.refused) {
            EXPECT_EQ(h.Take(n).at(0).rfind("ServerMessage You are banned from this server", 0),
                      0u);
        } else {
            // An accepted client is kicked so the next case starts from the same lobby.
            h.lobby.Kick(n, "bye", "test");
        }
        h.DrainAll();
    }
    EXPECT_TRUE(h.Logged("login as \"carol\" refused: name carol is banned"));
    const std::string bans = h.Run("bans");
    EXPECT_NE(bans.find("\"target\":\"10.0.0.0/8\""), std::string::npos) << bans;
    // A "forever" ban is listed with until 0, and one given without a reason has an empty reason.
    EXPECT_NE(bans.find("{\"kind\":\"name\",\"target\":\"carol\",\"until\":0,\"reason\":\"\"}"),
              std::string::npos)
        << bans;
    EXPECT_TRUE(Ok(h.Run("unban 10.0.0.0/8")));
    // A second unban of the same target fails because nothing is left to lift.
    EXPECT_FALSE(Ok(h.Run("unban 10.0.0.0/8")));
    const auto back = h.Login("erin", "10.1.2.3");
    EXPECT_NE(h.lobby.FindClient(back), nullptr);
    // These are a prefix over 32 bits, a bad address, a number without a unit, zero, a negative
    // time, an overlong time and a missing duration. All are refused.
    for (const char* bad : {"ban 10.0.0.0/33 1h", "ban 300.1.1.1 1h", "ban x 5", "ban x 0s",
                            "ban x -1h", "ban x 99999d", "ban x"})
        EXPECT_FALSE(Ok(h.Run(bad))) << bad;
}

TEST(AdminCommands, BansAreKeptInTheirFileAndReadAtStart) {
    testsupport::TempDir dir;
    ServerOptions options;
    // With a ban file set, bans are written to it and read again when a server starts.
    options.banFile = (dir / "bans").string();
    {
        // The inner scope ends this first server before the file is read.
        Operated h(options);
        EXPECT_TRUE(Ok(h.Run("ban M\xc3\xbcller 7d Beleidigungen")));
        EXPECT_TRUE(Ok(h.Run("ban 2001:db8::/32 forever")));
    }
    std::ifstream in(dir / "bans");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Each line holds kind, target, until and reason separated by tabs, and a forever ban stores 0
    // and an empty reason.
    EXPECT_NE(text.find("name\tM\xc3\xbcller\t"), std::string::npos) << text;
    EXPECT_NE(text.find("address\t2001:db8::/32\t0\t\n"), std::string::npos) << text;

    // A new server with the same options loads the file. The 2001:db8::/32 ban covers
    // 2001:db8:5::7, and the UTF-8 name ban refuses a login sent with the single-byte name.
    Operated again(options);
    const auto n = again.Connect("2001:db8:5::7");
    again.Send(n, CPacketID(n, 0, "anyone"));
    EXPECT_TRUE(again.IsClosed(n));
    const auto m = again.Connect("10.0.0.5");
    again.Send(m, CPacketID(m, 0, "M\xfcller"));
    EXPECT_TRUE(again.IsClosed(m));
}

TEST(AdminCommands, MuteRefusesChatWithAMessageUntilItEnds) {
    Operated h;
    const auto alice = h.Login("alice");
    const auto bob = h.Login("bob");
    h.DrainAll();
    EXPECT_TRUE(Ok(h.Run("mute bob 1m")));
    // Neither public nor private lines reach alice, and bob gets one notice for each refused line.
    h.Send(bob, CPacketMessage(bob, "hallo"));
    h.Send(bob, CPacketPrivateMessage(bob, alice, "psst"));
    EXPECT_EQ(h.Take(alice), Lines{});
    EXPECT_EQ(h.Take(bob),
              Lines({"ServerMessage You are muted: your lines reach no one for now.",
                     "ServerMessage You are muted: your lines reach no one for now."}));
    // Coming back does not lift it.
    h.Send(bob, CPacketExit(bob));
    const auto again = h.Login("bob");
    h.DrainAll();
    h.Send(again, CPacketMessage(again, "wieder da"));
    EXPECT_EQ(h.Take(alice), Lines{});
    // After 61 seconds the one-minute mute has run out. Bob's new connection got number 2 again,
    // as the "Message 2" line shows.
    h.Advance(61s);
    h.DrainAll();
    h.Send(again, CPacketMessage(again, "frei"));
    EXPECT_EQ(h.Take(alice), Lines({"Message 2 frei"}));
    // "unmute" lifts even a forever mute, and a second "unmute" fails because no mute is left.
    EXPECT_TRUE(Ok(h.Run("mute bob forever")));
    EXPECT_TRUE(Ok(h.Run("unmute bob")));
    EXPECT_FALSE(Ok(h.Run("unmute bob")));
    h.Send(again, CPacketMessage(again, "ok"));
    EXPECT_EQ(h.Take(alice), Lines({"Message 2 ok"}));
}

TEST(AdminCommands, MotdGreetsEachPlayerAfterLoginAndReloadAnswers) {
    ServerOptions options;
    options.motd = "Willkommen";
    Operated h(options);
    const auto alice = h.Connect();
    h.Take(alice);
    h.Send(alice, CPacketID(alice, 0, "alice"));
    // The message of the day arrives as the last line after a successful ID packet.
    EXPECT_EQ(h.Take(alice).back(), "ServerMessage Willkommen");
    EXPECT_TRUE(Ok(h.Run("motd Neu: \xc3\xa4")));
    const auto bob = h.Connect();
    h.Take(bob);
    h.Send(bob, CPacketID(bob, 0, "bob"));
    // The text given in UTF-8 reaches the client as a single byte.
    EXPECT_EQ(h.Take(bob).back(), "ServerMessage Neu: \xe4");
    // An empty `reloadAnswer` means success, and a non-empty one is passed back as the error text.
    EXPECT_TRUE(Ok(h.Run("reload")));
    h.reloadAnswer = "server.conf:2: max-per-address takes a number";
    EXPECT_EQ(h.Run("reload"),
              "{\"ok\":false,\"error\":\"server.conf:2: max-per-address takes a number\"}");
}

TEST(AdminCommands, WordsAndDurations) {
    std::vector<std::string> words;
    // Words are split on runs of spaces. Quotes group words, a backslash keeps the next character,
    // and "" is an empty word. An unclosed quote makes the call fail.
    EXPECT_TRUE(AdminCommands::SplitWords(" kick  \"a b\" c\\\"d \"\" ", words));
    EXPECT_EQ(words, Lines({"kick", "a b", "c\"d", ""}));
    EXPECT_FALSE(AdminCommands::SplitWords("say \"open", words));
    const std::pair<const char*, std::int64_t> durations[] = {
        {"30s", 30}, {"10m", 600}, {"2h", 7200}, {"7d", 604800}, {"forever", 0},
        {"5", -1},   {"m", -1},    {"1.5h", -1}, {"0m", -1},     {"3w", -1}};
    for (const auto& [text, seconds] : durations) {
        std::int64_t got = -1;
        EXPECT_EQ(AdminCommands::ReadDuration(text, got), seconds >= 0) << text;
        if (seconds >= 0) {
            EXPECT_EQ(got, seconds) << text;
        }
    }
}

TEST(LineReader, CutsLinesAndStopsAtAnOverlongOne) {
    // With a bound of 8 bytes, CRLF and LF both end a line and a line may arrive split across
    // feeds. An 8-byte line is accepted. Once a longer line is seen, Feed returns false and yields
    // no lines, even for later input.
    LineReader reader(8);
    std::vector<std::string> lines;
    EXPECT_TRUE(reader.Feed("status\r\nwh", lines));
    EXPECT_TRUE(reader.Feed("o\n\n12345678\n", lines));
    EXPECT_EQ(lines, Lines({"status", "who", "", "12345678"}));
    lines.clear();
    EXPECT_FALSE(reader.Feed("123456789\nstatus\n", lines));
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(reader.Feed("status\n", lines));
    EXPECT_TRUE(lines.empty());
    // Over the bound without a newline is as bad.
    LineReader endless(8);
    EXPECT_TRUE(endless.Feed("12345", lines));
    // With no newline, the buffered 11 bytes already exceed the bound and the feed fails.
    EXPECT_FALSE(endless.Feed("678901", lines));
}

TEST(BanList, SavedListReadsBackAndBadLinesAreSkipped) {
    BanList list;
    BanList::Ban ban;
    // Target fills in a ban from text. Here it is an address prefix, and "x y" below is accepted
    // as the target of a second ban.
    ASSERT_TRUE(BanList::Target("fe80::/10", ban));
    ban.until = 1234;
    ban.reason = "r\xe4";
    list.Add(ban);
    ASSERT_TRUE(BanList::Target("x y", ban));
    ban.until = 0;
    list.Add(ban);
    BanList read;
    EXPECT_EQ(read.Load(list.Save() + "name\tbob\n" + "other\tx\t0\t\n" + "address\tbob\t0\t\n"),
              3u);
    ASSERT_EQ(read.All().size(), 2u);
    EXPECT_EQ(read.Save(), list.Save());
    // The ban with until 1234 still applies at time 1000 but no longer at 1234 itself.
    EXPECT_NE(read.Find("z", "fe80::1", 1000), nullptr);
    EXPECT_EQ(read.Find("z", "fe80::1", 1234), nullptr); // ended
    // Expire at 2000 removes the timed ban, and the forever ban with until 0 stays.
    EXPECT_TRUE(read.Expire(2000));
    EXPECT_EQ(read.All().size(), 1u);
}
