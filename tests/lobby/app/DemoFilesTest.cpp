/*
 * Checks the lobby's shipped data files in data/lobby against what the program uses. Every text
 * key the program asks for must exist and hold exactly the printf conversions its caller formats
 * with, and no other keys may be there. The known games must be complete, and every installed game
 * must be a known type whose file exists in the demo folder. Reading must log nothing, and the
 * shipped local.inf must be exactly the text LobbyConfig would write for the same settings.
 */
#include "ConfigTestSupport.h"
#include "app/config/ConfigKeywords.h"
#include "app/config/LobbyConfig.h"

#include <map>

namespace {

// Every key the program asks the text table for.
const char* const kTextKeys[] = {"LoadConfig",
                                 "LoadSkin",
                                 "LoadParameter",
                                 "InitConnect",
                                 "ConnectFailed",
                                 "MainTitle",
                                 "ExitTitle",
                                 "ExitText",
                                 "DisconnectedTitle",
                                 "DisconnectedText",
                                 "NewVersionTitle",
                                 "NewVersionText",
                                 "MessageTitle",
                                 "MessageNoGame",
                                 "MenuPrivateMessage",
                                 "MenuIgnoreUser",
                                 "MenuUnIgnoreUser",
                                 "MenuChangeToGame",
                                 "MenuSleep",
                                 "MenuEnterChannel",
                                 "MenuNewChannel",
                                 "MenuEnterGame",
                                 "MenuNewGame",
                                 "ErrorFailedToStartGame",
                                 "WarningRunningGameTitle",
                                 "WarningRunningGame",
                                 "MessageNotThisGame",
                                 "MessageQuitRunningGame",
                                 "ErrorGameInfoTooLong",
                                 "ChatWelcome",
                                 "ChatLeave",
                                 "ChatGameAlreadyStarted",
                                 "ChatGameAlreadyClosed",
                                 "ChatGameDoesNotExist",
                                 "ChatBackInChannel",
                                 "ChatChannelGone",
                                 "NoticePrivateMessage",
                                 "NoticeMentioned",
                                 "NoticeJoinedGame",
                                 "PropNotices",
                                 "WarningTitle",
                                 "WarningGameFull",
                                 "WarningWrongPassword",
                                 "ChatAutoscrollOn",
                                 "ChatAutoscrollOff",
                                 "ButtonOK",
                                 "ButtonCancel",
                                 "LoginTitle",
                                 "LoginUserName",
                                 "LoginPassword",
                                 "LoginServer",
                                 "PasswordTitle",
                                 "GamePropTitle",
                                 "GamePropGameName",
                                 "GamePropFileName",
                                 "GamePropPath",
                                 "PropertyTitle",
                                 "PropertyGames",
                                 "PropertyIgnore",
                                 "PropertyAbout",
                                 "PropSpieleKnownGames",
                                 "PropSpieleInstalledGames",
                                 "PropSpieleAddGame",
                                 "PropUserIgnored",
                                 "PropUserRemoveFromIgnore",
                                 "AboutOben",
                                 "NewChannelTitle",
                                 "NewChannelBorder",
                                 "NewChannelName",
                                 "NewChannelPassword",
                                 "NewChannelDefault",
                                 "NewGameTitle",
                                 "NewGameBorder",
                                 "NewGameType",
                                 "NewGameName",
                                 "NewGamePassword",
                                 "NewGameMaxPlayers",
                                 "NewGamePlayerCount",
                                 "NewGamePlayerCountUnlimited",
                                 "PrivateMessageTitle",
                                 "PrivateMessageTo",
                                 "PrivateMessageText",
                                 "SearchRegistry",
                                 "CharacterRefused",
                                 "HelpFailed"};

// The conversions each text is formatted with; all others are shown as
// they are and must hold no "%".
const std::map<std::string, std::string> kPlaceholders = {
    {"MainTitle", "ss"},        {"ChatWelcome", "s"},          {"ChatLeave", "s"},
    {"NewChannelDefault", "s"}, {"NewGamePlayerCount", "dd"},  {"CharacterRefused", "s"},
    {"HelpFailed", "s"},        {"ErrorGameInfoTooLong", "d"}, {"ChatBackInChannel", "s"},
    {"ChatChannelGone", "s"},   {"NoticePrivateMessage", "s"}, {"NoticeMentioned", "s"},
    {"NoticeJoinedGame", "s"}};

// Collects the letter after each %, in order: "Lobby %s - %d" gives "sd". A %% gives "%", and a
// lone % at the end also adds "%", so stray percent signs never match an expected string.
std::string Conversions(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '%' && i + 1 < text.size())
            out += text[++i];
        else if (text[i] == '%')
            out += '%';
    return out;
}

// Goes two levels above the test data folder and then into data/lobby, so the files are read where
// they are kept.
std::filesystem::path DemoSources() {
    return testsupport::TestDataDir().parent_path().parent_path() / "data" / "lobby";
}

// Adds nothing to ConfigTest. The temporary log is what lets the tests assert that reading the
// demo logged nothing.
class DemoFilesTest : public ConfigTest {};

TEST_F(DemoFilesTest, LoadWithoutAFallbackOrAnError) {
    Tokenizer shared;
    // The tokenizer must be prepared before ReadParameters, because it registers the Game and
    // Ignore keywords the files are read with.
    PrepareSharedTokenizer(shared);
    LobbyConfig config(DemoSources());
    ASSERT_TRUE(config.ReadParameters(shared));
    // An empty log shows that no file was missing and no block failed to parse.
    EXPECT_EQ(logMessages(), std::vector<std::string>{});

    for (const char* key : kTextKeys) {
        EXPECT_TRUE(config.texts().has(key)) << key;
        auto expected = kPlaceholders.find(key);
        // A key not listed in kPlaceholders must contain no conversion at all, so its expected
        // string is "".
        EXPECT_EQ(Conversions(config.getText(key)),
                  expected == kPlaceholders.end() ? "" : expected->second)
            << key << ": " << config.getText(key);
    }
    EXPECT_TRUE(config.getText("NewGamePlayerCount").starts_with("%d"))
        << "the dialog reads the count back from the start of the label";
    // Every listed key is present and the counts are equal, so the table holds no keys beyond the
    // list.
    EXPECT_EQ(config.texts().list().size(), std::size(kTextKeys)) << "no stray keys";

    ASSERT_EQ(config.games().size(), 3u);
    for (const GameEntry& game : config.games()) {
        EXPECT_FALSE(game.name.empty());
        EXPECT_FALSE(game.executable.empty());
        EXPECT_TRUE(game.regBranch.starts_with("HKLM\\") || game.regBranch.starts_with("HKCU\\"));
        EXPECT_FALSE(game.regKey.empty());
    }
    // A new user's copy holds only what is really there: the demo game,
    // which the build installs beside it, and nobody on the ignore list.
    ASSERT_FALSE(config.installed().empty());
    for (const InstalledGame& game : config.installed()) {
        EXPECT_TRUE(config.findGame(game.id)) << game.id;
        // Each installed path keeps its trailing separator, as local.inf writes it, so path plus
        // file is the file's full relative name under DemoDir()/lobby.
        EXPECT_TRUE(std::filesystem::is_regular_file(testsupport::DemoDir() / "lobby" /
                                                     (game.path + game.file)))
            << game.path << game.file;
    }
    EXPECT_TRUE(config.ignored().empty());
}

TEST_F(DemoFilesTest, LocalFileIsWhatTheProgramWouldWrite) {
    Tokenizer shared;
    PrepareSharedTokenizer(shared);
    LobbyConfig config(DemoSources());
    ASSERT_TRUE(config.ReadParameters(shared));
    // The generated text must equal the shipped local.inf byte for byte, so saving unchanged
    // settings never alters the file.
    EXPECT_EQ(config.localFileText(), testsupport::ReadText(DemoSources() / "local.inf"));
}

} // namespace
