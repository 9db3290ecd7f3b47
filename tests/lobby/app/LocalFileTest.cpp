/*
 * Tests how LobbyConfig writes local.inf with WriteLocalFile and localFileText. Installed games
 * with a known id are written as Game blocks in their given order, and ignored names follow as
 * sorted Ignore blocks, all with CRLF. Values that could not be read back are dropped with a log
 * line. Desktop notices are written only when they are off. A failed write must leave the old file
 * and no temporary file behind. The fixture supplies minimal texts and games with ids 1 and 2.
 */
#include "ConfigTestSupport.h"
#include "app/config/ConfigKeywords.h"
#include "app/config/LobbyConfig.h"

#include <csignal>
#include <sys/resource.h>

namespace {

using Messages = std::vector<std::string>;

class LocalFileTest : public ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        PrepareSharedTokenizer(m_tokenizer);
        write("texts.inf", "// t\r\n{ A=\"a\" }");
        write("games.inf", "Game { id=1 name=\"One\" } Game { id=2 name=\"Two\" }");
    }

    Tokenizer m_tokenizer;
};

TEST_F(LocalFileTest, WritesGamesThenIgnoredNames) {
    LobbyConfig config(m_dir.path());
    ASSERT_TRUE(config.ReadParameters(m_tokenizer));
    // Id 9 is in no games file, so it is left out and logged as "no known game". Ids 2 and 1 keep
    // this order.
    config.setInstalled({{2, "C:\\Games\\Two\\", "two.exe"},
                         {9, "C:\\Unknown\\", "u.exe"},
                         {1, "/opt/one/", "one"}});
    config.addIgnored("zed");
    config.addIgnored("Anna");
    config.addIgnored("zed");
    // The repeated zed and the empty name add nothing. The names come out sorted, Anna before zed.
    config.addIgnored("");
    ASSERT_TRUE(config.WriteLocalFile());
    EXPECT_EQ(
        testsupport::ReadText(m_dir / "local.inf"),
        "Game\r\n{\r\n  id=2\r\n  path=\"C:\\Games\\Two\\\"\r\n  file=\"two.exe\"\r\n}\r\n\r\n"
        "Game\r\n{\r\n  id=1\r\n  path=\"/opt/one/\"\r\n  file=\"one\"\r\n}\r\n\r\n"
        "Ignore\r\n{\r\n  client=\"Anna\"\r\n}\r\n\r\n"
        "Ignore\r\n{\r\n  client=\"zed\"\r\n}\r\n\r\n");
    EXPECT_EQ(logMessages(), Messages{"no known game"});

    // What was written reads back the same.
    LobbyConfig again(m_dir.path());
    ASSERT_TRUE(again.ReadParameters(m_tokenizer));
    ASSERT_EQ(again.installed().size(), 2u);
    EXPECT_EQ(again.installed()[0].path, "C:\\Games\\Two\\");
    EXPECT_EQ(again.installed()[1].file, "one");
    EXPECT_EQ(again.ignored(), config.ignored());
}

// Notifications are on unless the file says otherwise; only "off" is
// written, and it reads back beside the games and ignored names.
TEST_F(LocalFileTest, DesktopNoticesOffIsKeptOnIsTheDefault) {
    LobbyConfig config(m_dir.path());
    ASSERT_TRUE(config.ReadParameters(m_tokenizer));
    EXPECT_TRUE(config.desktopNotices());
    // With nothing installed, nothing ignored and notices on, there is nothing to write, so the
    // text is empty.
    EXPECT_EQ(config.localFileText(), "");
    config.addIgnored("Anna");
    config.setDesktopNotices(false);
    ASSERT_TRUE(config.WriteLocalFile());
    LobbyConfig again(m_dir.path());
    ASSERT_TRUE(again.ReadParameters(m_tokenizer));
    EXPECT_FALSE(again.desktopNotices());
    EXPECT_TRUE(again.isIgnored("Anna"));
    again.setDesktopNotices(true);
    ASSERT_TRUE(again.WriteLocalFile());
    // config once held notices off. Reading the file again resets it to on because the file no
    // longer says off.
    ASSERT_TRUE(config.ReadParameters(m_tokenizer));
    EXPECT_TRUE(config.desktopNotices()) << "read again, the earlier choice is not kept";
}

TEST_F(LocalFileTest, ValuesThatCannotBeReadBackAreLeftOut) {
    LobbyConfig config(m_dir.path());
    ASSERT_TRUE(config.ReadParameters(m_tokenizer));
    // A quote inside a value or a line break inside a value cannot be written between quotes, so
    // these two games and bad"name are dropped, one log line each.
    config.setInstalled({{1, "C:\\Say \"hi\"\\", "x.exe"}, {2, "C:\\Two\\", "two\r\n.exe"}});
    config.addIgnored("bad\"name");
    config.addIgnored("good");
    ASSERT_TRUE(config.WriteLocalFile());
    EXPECT_EQ(testsupport::ReadText(m_dir / "local.inf"),
              "Ignore\r\n{\r\n  client=\"good\"\r\n}\r\n\r\n");
    // Only the good Ignore block was written, so reading it back still succeeds.
    EXPECT_TRUE(config.ReadParameters(m_tokenizer)) << "start-up still reads the file";
    EXPECT_EQ(logMessages().size(), 3u);
}

TEST_F(LocalFileTest, AFailedWriteKeepsTheOldFile) {
    const std::string old = "Ignore { client=\"kept\" }\r\n";
    write("local.inf", old);
    LobbyConfig config(m_dir.path());
    ASSERT_TRUE(config.ReadParameters(m_tokenizer));
    // A 200-character name makes the file larger than the 64-byte limit set below.
    config.addIgnored(std::string(200, 'x'));

    // A file size limit makes the write fail halfway.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // SIGXFSZ is ignored, so going over the limit makes the write fail instead of ending the
    // process. The old limit and handler are restored before any assertion runs.
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool written = config.WriteLocalFile();
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    // The old file is unchanged, and no file named local.inf.* is left: the temporary written for
    // the new text is removed when the write fails.
    EXPECT_EQ(testsupport::ReadText(m_dir / "local.inf"), old);
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("local.inf."))
            << "temporary file left: " << entry.path();

    // Writing into a folder that does not exist fails and returns false.
    EXPECT_FALSE(LobbyConfig(m_dir / "missing").WriteLocalFile());
}

} // namespace
