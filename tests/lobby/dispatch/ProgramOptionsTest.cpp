/*
 * Checks that a server address parses as host and port, with 5400 when no port is named, and that
 * the command line fills ProgramOptions or reports an error text.
 */
#include "app/dispatch/ProgramOptions.h"

#include <gtest/gtest.h>

namespace {

TEST(ServerAddress, Forms) {
    // portGiven: whether the text named the port (the login dialog keeps its
    // own port otherwise).
    struct Case {
        std::string text;
        bool ok;
        std::string host;
        int port;
        bool portGiven;
    };
    // A bare "::1" is taken whole as a host, not split at a colon. Ports must lie in 1..65535 and
    // be all digits, and a host is required.
    const Case cases[] = {
        {"lobby.example", true, "lobby.example", 5400, false},
        {"127.0.0.1:5401", true, "127.0.0.1", 5401, true},
        {"[::1]:6000", true, "::1", 6000, true},
        {"[::1]", true, "::1", 5400, false},
        {"::1", true, "::1", 5400, false},
        {"host:0", false, "", 0, false},
        {"host:65536", false, "", 0, false},
        {"host:", false, "", 0, false},
        {"host:12x", false, "", 0, false},
        {":5400", false, "", 0, false},
        {"[::1]x", false, "", 0, false},
        {"", false, "", 0, false},
    };
    for (const Case& c : cases) {
        ServerAddress address;
        ASSERT_EQ(parseServerAddress(c.text, address), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(address.host, c.host) << c.text;
            EXPECT_EQ(address.port, c.port) << c.text;
            EXPECT_EQ(address.portGiven, c.portGiven) << c.text;
        }
    }
}

TEST(ProgramOptions, CommandLine) {
    // Both "--data /d" (two words) and "--server=value" (one word) forms are read.
    ProgramOptions options = parseProgramOptions({"--data", "/d", "--server=[::1]:7000"});
    EXPECT_EQ(options.error, "");
    EXPECT_EQ(options.dataDir, "/d");
    ASSERT_TRUE(options.server);
    EXPECT_EQ(options.server->port, 7000);
    EXPECT_TRUE(parseProgramOptions({"--help"}).help);
    EXPECT_TRUE(parseProgramOptions({"--version"}).version);
    // A missing value, an unknown option and a bad address each leave a non-empty error.
    EXPECT_NE(parseProgramOptions({"--data"}).error, "");
    EXPECT_NE(parseProgramOptions({"--colour"}).error, "");
    EXPECT_NE(parseProgramOptions({"--server", "a:b"}).error, "");
}

} // namespace
