/*
 * Tests how LobbyConfig::ReadParameters reads texts.inf, games.inf and local.inf from its folder
 * with a shared tokenizer, and the lookups built from them. Texts are case-insensitive by key and
 * fall back to an "Invalid Entry" string. Games and installed games are vectors searched by id.
 * The ignore list is a set. Inputs are written with CRLF line ends, and the log is checked for the
 * messages each failure must produce.
 */
#include "app/config/LobbyConfig.h"

#include "ConfigTestSupport.h"
#include "app/config/ConfigKeywords.h"

namespace {

using Messages = std::vector<std::string>;

// Only the first block is read, so Later, in the second block, falls back to the invalid-entry
// text. The file holds C:\\Games\\, and escapes turn that into C:\Games\.
const char* const kTexts = "// texts\r\n{\r\n  MainTitle = \"Lobby - %s\"\r\n"
                           "  Path = \"C:\\\\Games\\\\\"\r\n}\r\n{ Later = \"x\" }\r\n";

// The first entry has every field. Field names match in any case, as REGBRANCH and regkey show,
// and several pairs may share one line. Entry 2 lacks name and maxplayer. The third entry repeats
// id 1.
const char* const kGames =
    "// known games\r\n"
    "Game\r\n{\r\n  id=1\r\n  name=\"First\"\r\n"
    "  executable=\"first.exe\"\r\n"
    "  REGBRANCH=\"HKLM\\Software\\Vendor\\First\"\r\n"
    "  regkey=\"Path\"\r\n  maxplayer=8\r\n"
    "  windowname=\"W\" classname=\"C\" hostparams=\"H\" clientparams=\"P\"\r\n"
    "}\r\n"
    "Game { id=2 executable=\"second.exe\" }\r\n"
    "Game { id=1 name=\"Duplicate\" }\r\n";

class LobbyConfigTest : public ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        // Keeps the keyword codes returned by preparation so that SharedTokenizerKeywords can
        // check them.
        m_codes = PrepareSharedTokenizer(m_tokenizer);
    }
    bool read() { return m_config.ReadParameters(m_tokenizer); }

    Tokenizer m_tokenizer;
    ConfigKeywords m_codes;
    // Built from m_dir, which the ConfigTest base constructs before this member.
    LobbyConfig m_config{m_dir.path()};
};

TEST_F(LobbyConfigTest, SharedTokenizerKeywords) {
    EXPECT_EQ(m_codes.game, 28);
    EXPECT_EQ(m_codes.ignore, 29);
    // The shared tokenizer is left with escapes off, yet texts are still read with escapes, as
    // ReadsAllThreeFiles shows.
    EXPECT_FALSE(m_tokenizer.escapes());
}

TEST_F(LobbyConfigTest, ReadsAllThreeFiles) {
    write("texts.inf", kTexts);
    write("games.inf", kGames);
    // Installed id 2 has a path ending in a single backslash, read literally. Id 77 matches no
    // known game. The ignore blocks repeat zed and include one block without a client.
    write("local.inf", "Game\r\n{\r\n  id=2\r\n  path=\"C:\\Games\\Second\\\"\r\n"
                       "  file=\"second.exe\"\r\n}\r\n"
                       "Game { id=77 path=\"C:\\x\\\" file=\"x.exe\" }\r\n"
                       "Ignore { client=\"zed\" }\r\nIgnore { client=\"Anna\" }\r\n"
                       "Ignore { client=\"zed\" }\r\nIgnore { other=\"x\" }\r\n");
    ASSERT_TRUE(read());

    // The key is looked up as "maintitle" but stored as MainTitle, which shows that text keys
    // ignore case.
    EXPECT_EQ(m_config.getText("maintitle"), "Lobby - %s");
    EXPECT_EQ(m_config.getText("Path"), "C:\\Games\\") << "texts are read with escapes on";
    EXPECT_EQ(m_config.getText("Later"), "Invalid Entry in Texts.Inf [Later]");

    ASSERT_EQ(m_config.games().size(), 3u);
    const GameEntry& first = m_config.games()[0];
    EXPECT_EQ(first.id, 1);
    EXPECT_EQ(first.name, "First");
    EXPECT_EQ(first.executable, "first.exe");
    EXPECT_EQ(first.regBranch, "HKLM\\Software\\Vendor\\First") << "backslashes stay literal";
    EXPECT_EQ(first.regKey, "Path");
    EXPECT_EQ(first.maxPlayers, 8);
    EXPECT_EQ(first.windowName + first.className + first.hostParams + first.clientParams, "WCHP");
    const GameEntry& second = m_config.games()[1];
    EXPECT_EQ(second.name, "");
    EXPECT_EQ(second.maxPlayers, 0) << "no limit";
    // findGame returns the index of the first entry with the id, or nullopt if none has it.
    EXPECT_EQ(m_config.findGame(1), 0u) << "the first of two entries with one id";
    EXPECT_EQ(m_config.findGame(2), 1u);
    EXPECT_EQ(m_config.findGame(3), std::nullopt);

    ASSERT_EQ(m_config.installed().size(), 2u);
    EXPECT_EQ(m_config.installed()[0].path, "C:\\Games\\Second\\");
    EXPECT_EQ(m_config.installed()[0].file, "second.exe");
    EXPECT_EQ(m_config.installed()[1].id, 77) << "kept although no game has the id";
    EXPECT_EQ(m_config.findInstalled(77), 1u);
    EXPECT_EQ(m_config.findInstalled(1), std::nullopt);

    // The duplicate zed counts once, the block without a client adds nothing, and names keep their
    // case: zed is ignored, Zed is not.
    EXPECT_EQ(m_config.ignored(), (std::set<std::string>{"Anna", "zed"}));
    EXPECT_TRUE(m_config.isIgnored("zed"));
    EXPECT_FALSE(m_config.isIgnored("Zed"));
    EXPECT_EQ(logMessages(), Messages{});
}

// Only an installed game whose type the games file knows can be started: an
// installation of an unknown type and a known type without installation are
// both left out, and the first games entry of a duplicated id is the one.
TEST_F(LobbyConfigTest, PlayableGamesAreInstalledAndKnown) {
    write("texts.inf", kTexts);
    write("games.inf", kGames);
    write("local.inf", "Game { id=77 path=\"C:\\x\\\" file=\"x.exe\" }\r\n"
                       "Game { id=1 path=\"C:\\a\\\" file=\"first.exe\" }\r\n");
    ASSERT_TRUE(read());

    // Each PlayableGame pairs an index into installed() with an index into games(): here
    // installed[1], id 1, with games[0].
    const std::vector<LobbyConfig::PlayableGame> playable = m_config.playableGames();
    ASSERT_EQ(playable.size(), 1u);
    EXPECT_EQ(playable[0].installed, 1u);
    EXPECT_EQ(playable[0].game, 0u);
    EXPECT_TRUE(m_config.isPlayable(1));
    EXPECT_FALSE(m_config.isPlayable(2)) << "known, not installed";
    EXPECT_FALSE(m_config.isPlayable(77)) << "installed, unknown type";
}

TEST_F(LobbyConfigTest, TextsNeedATokenBeforeTheirBrace) {
    write("games.inf", kGames);
    // A brace at the very start of the file opens no text block, so MainTitle falls back to the
    // invalid-entry text.
    write("texts.inf", "{ MainTitle=\"T\" }");
    ASSERT_TRUE(read());
    EXPECT_EQ(m_config.getText("MainTitle"), "Invalid Entry in Texts.Inf [MainTitle]");

    write("texts.inf", "{ A=\"1\" } { MainTitle=\"T\" }");
    ASSERT_TRUE(read());
    EXPECT_EQ(m_config.getText("MainTitle"), "T");
    EXPECT_EQ(m_config.getText("A"), "Invalid Entry in Texts.Inf [A]");

    // A block that is never closed still gives every entry read before the end of the file.
    write("texts.inf", "x { MainTitle=\"T\"\r\n Other=\"O\"\r\n"); // never closed
    ASSERT_TRUE(read());
    EXPECT_EQ(m_config.getText("Other"), "O");
}

TEST_F(LobbyConfigTest, MissingFiles) {
    EXPECT_FALSE(read());
    // A missing texts.inf fails the read at once, before games.inf is looked at, and logs one
    // line.
    EXPECT_EQ(logMessages(), Messages{"-TEXTS.INF missing!"});
    write("texts.inf", kTexts);
    EXPECT_FALSE(read());
    write("games.inf", ""); // empty counts as missing
    EXPECT_FALSE(read());
    // Every read appends to the same log, so each failed games.inf read adds its own line.
    EXPECT_EQ(logMessages(),
              (Messages{"-TEXTS.INF missing!", "-GAMES.INF missing", "-GAMES.INF missing"}));
    write("games.inf", kGames);
    EXPECT_TRUE(read()) << "no local file: nothing installed, nobody ignored";
    EXPECT_TRUE(m_config.installed().empty());
}

TEST_F(LobbyConfigTest, KeyWithoutEqualsFailsTheStart) {
    write("texts.inf", kTexts);
    write("games.inf", "Game { id=1 name=First }"); // a bare word is read as the next key
    // Both games.inf and local.inf fail the whole read when a key has no =.
    EXPECT_FALSE(read());
    write("games.inf", kGames);
    write("local.inf", "Ignore { client \"x\" }");
    EXPECT_FALSE(read());
    write("local.inf", "Game { id=1 path }");
    EXPECT_FALSE(read());
}

TEST_F(LobbyConfigTest, BadTokenStopsTheFile) {
    write("texts.inf", kTexts);
    write("games.inf", "Game { id=1 name=\"A\" }\r\nGame { id=2 @ name=\"B\" }\r\n"
                       "Game { id=3 }\r\n");
    write("local.inf", "Ignore { client=\"a\" }\r\n$\r\nIgnore { client=\"b\" }\r\n");
    // A bad token ends reading of its file, but the read still succeeds. Games 1 and 2 remain, and
    // game 3 after the bad token is lost. In local.inf, client b after the $ is lost too.
    ASSERT_TRUE(read());
    ASSERT_EQ(m_config.games().size(), 2u) << "the block with the bad token keeps what it read";
    EXPECT_EQ(m_config.games()[1].id, 2);
    EXPECT_EQ(m_config.games()[1].name, "");
    EXPECT_EQ(m_config.ignored(), (std::set<std::string>{"a"}));
    // Each bad token is logged with the offending character in parentheses.
    EXPECT_EQ(logMessages(), (Messages{"Script Error", "ReadParameters: erröhr! (@)",
                                       "ReadParameters: erröhr! ($)"}));
}

TEST_F(LobbyConfigTest, KeywordsAreCaseSensitive) {
    write("texts.inf", kTexts);
    // Only "Game" in exactly this case starts an entry. The other two blocks are skipped without
    // failing the read.
    write("games.inf", "game { id=1 }\r\nGAME { id=2 }\r\nGame { id=3 }");
    ASSERT_TRUE(read());
    ASSERT_EQ(m_config.games().size(), 1u);
    EXPECT_EQ(m_config.games()[0].id, 3);
}

} // namespace
