/*
 * Tests the lobby server's option handling. ParseServerOptions turns an argument list into run,
 * exitStatus, message and the filled options. ReadServerConfig applies KEY = VALUE text to options
 * and returns an error text, or an empty one on success. ServiceFolders fills adminSocket and
 * banFile from the service environment where they are unset. Files named by --config are read in
 * their given order, and command-line values are applied over them; exit status 0 means help or
 * version, 1 an unreadable file, 2 wrong usage.
 */
#include "ServerOptions.h"

#include "TempDir.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

TEST(ServerOptions, ReadsListenNameAndLimits) {
    const auto parsed = ParseServerOptions(
        {"--listen", "*:0", "--name", "Hafen", "--chat-rate", "9", "--max-per-address", "3"});
    ASSERT_TRUE(parsed.run);
    // "*" stands for every IPv4 address, and port 0 is accepted.
    EXPECT_EQ(parsed.options.listenAddress, "0.0.0.0");
    EXPECT_EQ(parsed.options.port, 0);
    EXPECT_EQ(parsed.options.channelName, "Hafen");
    EXPECT_EQ(parsed.options.chatLines, 9u);
    EXPECT_EQ(parsed.options.maxPerAddress, 3u);
    // With no arguments the listen address defaults to loopback.
    EXPECT_EQ(ParseServerOptions({}).options.listenAddress, "127.0.0.1");
}

TEST(ServerOptions, ValuesAfterAnEqualsSignAndIpv6InBrackets) {
    // The test runs in the C locale, which counts as UTF-8.
    const auto parsed =
        ParseServerOptions({"--listen=[::1]:6000", "--name=Hafen \xC3\x9C", "--change-rate=7",
                            "--log=x.log", "--log-size", "65536"});
    ASSERT_TRUE(parsed.run) << parsed.message;
    // The brackets around an IPv6 address are stripped; the port follows the closing bracket.
    EXPECT_EQ(parsed.options.listenAddress, "::1");
    EXPECT_EQ(parsed.options.port, 6000);
    // The two UTF-8 bytes C3 9C become the single byte DC.
    EXPECT_EQ(parsed.options.channelName, "Hafen \xDC"); // the lobby's code page
    EXPECT_EQ(parsed.options.changeRate, 7u);
    EXPECT_EQ(parsed.options.logFile, "x.log");
    EXPECT_EQ(parsed.options.logBytes, 65536u);
    const auto version = ParseServerOptions({"--version"});
    EXPECT_FALSE(version.run);
    EXPECT_EQ(version.exitStatus, 0);
    // rfind with position 0 is a starts-with check.
    EXPECT_EQ(version.message.rfind("morvex-server ", 0), 0u);
}

TEST(ServerOptions, WrongUsageAnswersTwo) {
    // Among these: a port above 65535, an IPv6 address without brackets or without a port, empty
    // brackets, control characters in a name or motd, a number with trailing letters, an empty
    // value after '=', a --metrics without ADDR:PORT, and a motd of 253 characters.
    const std::vector<std::vector<std::string>> wrong = {
        {"--listen", "5400"},
        {"--listen", "host:99999"},
        {"--chat-rate", "0"},
        {"--max-rooms", "256"},
        {"--max-per-address", "400"},
        {"--bogus", "1"},
        {"--name"},
        {"--name", ""},
        {"--max-output", "12x"},
        {"--listen", "::1:5400"},
        {"--listen=[::1]"},
        {"--listen", "[]:5400"},
        {"--name=tab\there"},
        {"--log-size=1000"},
        {"--chat-rate="},
        {"--metrics", "9400"},
        {"--metrics", "localhost"},
        {"--motd", "a\tb"},
        {"--motd", std::string(253, 'x')},
    };
    for (const auto& args : wrong) {
        const auto parsed = ParseServerOptions(args);
        // args[0] is streamed only to name the failing case.
        EXPECT_FALSE(parsed.run) << args[0];
        EXPECT_EQ(parsed.exitStatus, 2) << args[0];
    }
    const auto help = ParseServerOptions({"--help"});
    EXPECT_FALSE(help.run);
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_NE(help.message.find("--listen ADDR:PORT"), std::string::npos);
}

TEST(ServerOptions, OperatorOptionsAndServiceFolders) {
    const auto parsed = ParseServerOptions({"--metrics", "[::1]:9400", "--motd=Gr\xC3\xBC\xC3\x9F",
                                            "--ban-file", "b", "--admin-socket", "a.sock"});
    ASSERT_TRUE(parsed.run) << parsed.message;
    EXPECT_EQ(parsed.options.metricsAddress, "::1");
    EXPECT_EQ(parsed.options.metricsPort, 9400);
    EXPECT_EQ(parsed.options.motd, "Gr\xFC\xDF");
    // A later "--metrics off" overrides an earlier address, leaving it empty.
    EXPECT_TRUE(ParseServerOptions({"--metrics", "[::1]:9400", "--metrics", "off"})
                    .options.metricsAddress.empty());
    // Under a service unit: the folders it was given, where nothing else is set.
    setenv("RUNTIME_DIRECTORY", "/run/morvex/5401:/run/other", 1);
    setenv("STATE_DIRECTORY", "/var/lib/morvex/5401", 1);
    ServerOptions options;
    ServiceFolders(options);
    EXPECT_EQ(options.adminSocket, "/run/morvex/5401/admin.sock");
    EXPECT_EQ(options.banFile, "/var/lib/morvex/5401/bans");
    ServerOptions given = parsed.options;
    ServiceFolders(given);
    // Values already given are kept; the environment fills only empty fields.
    EXPECT_EQ(given.adminSocket, "a.sock");
    EXPECT_EQ(given.banFile, "b");
    unsetenv("RUNTIME_DIRECTORY");
    unsetenv("STATE_DIRECTORY");
    ServerOptions plain;
    ServiceFolders(plain);
    // Without either variable both fields stay empty.
    EXPECT_TRUE(plain.adminSocket.empty() && plain.banFile.empty());
}

TEST(ServerOptions, ConfigFileLines) {
    ServerOptions options;
    // The byte-order mark, blank and comment lines, the spaces around key and value, and a CR
    // before the LF are all skipped. Quotes keep the inner spaces and a '#'.
    EXPECT_EQ(ReadServerConfig("\xEF\xBB\xBF# the lobby on the harbour\n"
                               "\n"
                               "  listen = [::1]:6000 \r\n"
                               "name = \" Hafen \xC3\x9C #2 \"\n"
                               "chat-rate=9\n"
                               "   # an indented comment\n"
                               "log = lobby.log\n"
                               "chat-rate = 7", // the later line wins; no newline at the end
                               "s.conf", options),
              "");
    EXPECT_EQ(options.listenAddress, "::1");
    EXPECT_EQ(options.port, 6000);
    EXPECT_EQ(options.channelName, " Hafen \xDC #2 "); // UTF-8 in the file, the code page inside
    EXPECT_EQ(options.logFile, "lobby.log");
    EXPECT_EQ(options.chatLines, 7u);

    const std::pair<const char*, const char*> bad[] = {
        {"listen 0.0.0.0:5400\n", "s.conf:1: expected KEY = VALUE"},
        {"# fine\n\nbogus = 1\n", "s.conf:3: unknown key \"bogus\""},
        {"--chat-rate = 5\n", "s.conf:1: unknown key \"--chat-rate\""},
        {"config = other.conf\n", "s.conf:1: unknown key \"config\""},
        {" = 5\n", "s.conf:1: unknown key \"\""},
        {"chat-rate = 0\n", "s.conf:1: chat-rate takes a number from 1 to 1000"},
        {"max-rooms = 5 # five\n", "s.conf:1: max-rooms takes a number from 1 to 255"},
        {"name =\n", "s.conf:1: name must have 1 to 240 characters and no control characters"},
        {"name = a\tb\n", "s.conf:1: name must have 1 to 240 characters and no control characters"},
        {"listen = 5400\n",
         "s.conf:1: bad listen value \"5400\", expected ADDR:PORT or [IPV6]:PORT"},
        {"log-size = 1000\n", "s.conf:1: log-size takes a number from 65536 to 4294967295"},
    };
    for (const auto& [text, error] : bad) {
        // A fresh ServerOptions per case keeps earlier cases from leaking in.
        ServerOptions ignored;
        EXPECT_EQ(ReadServerConfig(text, "s.conf", ignored), error) << text;
    }
}

TEST(ServerOptions, FilesInTheirOrderThenTheCommandLine) {
    testsupport::TempDir dir;
    const std::string first = (dir / "first.conf").string();
    const std::string second = (dir / "second.conf").string();
    std::ofstream(first) << "name = Erste\nchat-rate = 3\nmax-rooms = 9\n";
    std::ofstream(second) << "chat-rate = 4\n";

    // The command line wins even where it comes before the files.
    auto parsed = ParseServerOptions(
        {"--chat-rate=8", "--config", first, "--config=" + second, "--max-per-address", "2"});
    ASSERT_TRUE(parsed.run) << parsed.message;
    EXPECT_EQ(parsed.options.channelName, "Erste");
    // The files set chat-rate to 3, then 4, but the command line's 8 wins; max-rooms 9 and the
    // name come from the first file.
    EXPECT_EQ(parsed.options.chatLines, 8u);
    EXPECT_EQ(parsed.options.maxRooms, 9u);
    EXPECT_EQ(parsed.options.maxPerAddress, 2u);
    parsed = ParseServerOptions({"--config", first, "--config", second});
    // Without a command-line value, the second file's 4 overrides the first's 3.
    EXPECT_EQ(parsed.options.chatLines, 4u);

    const auto missing = ParseServerOptions({"--config", (dir / "none.conf").string()});
    EXPECT_FALSE(missing.run);
    // An unreadable file is status 1, not the usage error 2.
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_NE(missing.message.find("cannot read " + (dir / "none.conf").string()),
              std::string::npos)
        << missing.message;

    std::ofstream(second) << "chat-rate = 4\nmax-rooms = many\n";
    const auto wrong = ParseServerOptions({"--config", first, "--config", second});
    EXPECT_FALSE(wrong.run);
    EXPECT_EQ(wrong.exitStatus, 2);
    // A bad value in a file is wrong usage, reported with the file's path and line number.
    EXPECT_EQ(wrong.message,
              "morvex-server: " + second + ":2: max-rooms takes a number from 1 to 255");

    // --help needs no readable file; a --config without its file is wrong usage.
    EXPECT_EQ(ParseServerOptions({"--config", "/nowhere", "--help"}).exitStatus, 0);
    EXPECT_EQ(ParseServerOptions({"--config"}).exitStatus, 2);
}
