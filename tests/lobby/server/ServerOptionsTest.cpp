#include "ServerOptions.h"

#include <gtest/gtest.h>

TEST(ServerOptions, ReadsListenNameAndLimits) {
    const auto parsed = ParseServerOptions(
        {"--listen", "*:0", "--name", "Hafen", "--chat-rate", "9", "--max-per-address", "3"});
    ASSERT_TRUE(parsed.run);
    EXPECT_EQ(parsed.options.listenAddress, "0.0.0.0");
    EXPECT_EQ(parsed.options.port, 0);
    EXPECT_EQ(parsed.options.channelName, "Hafen");
    EXPECT_EQ(parsed.options.chatLines, 9u);
    EXPECT_EQ(parsed.options.maxPerAddress, 3u);
    EXPECT_EQ(ParseServerOptions({}).options.listenAddress, "127.0.0.1");
}

TEST(ServerOptions, ValuesAfterAnEqualsSignAndIpv6InBrackets) {
    // The test runs in the C locale, which counts as UTF-8.
    const auto parsed =
        ParseServerOptions({"--listen=[::1]:6000", "--name=Hafen \xC3\x9C", "--change-rate=7",
                            "--log=x.log", "--log-size", "65536"});
    ASSERT_TRUE(parsed.run) << parsed.message;
    EXPECT_EQ(parsed.options.listenAddress, "::1");
    EXPECT_EQ(parsed.options.port, 6000);
    EXPECT_EQ(parsed.options.channelName, "Hafen \xDC"); // the lobby's code page
    EXPECT_EQ(parsed.options.changeRate, 7u);
    EXPECT_EQ(parsed.options.logFile, "x.log");
    EXPECT_EQ(parsed.options.logBytes, 65536u);
    const auto version = ParseServerOptions({"--version"});
    EXPECT_FALSE(version.run);
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.message.rfind("morvex-server ", 0), 0u);
}

TEST(ServerOptions, WrongUsageAnswersTwo) {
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
    };
    for (const auto& args : wrong) {
        const auto parsed = ParseServerOptions(args);
        EXPECT_FALSE(parsed.run) << args[0];
        EXPECT_EQ(parsed.exitStatus, 2) << args[0];
    }
    const auto help = ParseServerOptions({"--help"});
    EXPECT_FALSE(help.run);
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_NE(help.message.find("--listen ADDR:PORT"), std::string::npos);
}
