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
