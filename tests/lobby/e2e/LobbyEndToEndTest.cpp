// Two lobby programs, each a process of its own on its own data folder, a
// server on loopback and the demo game: what two players do, driven through
// the programs' test control. Each case starts from a fresh server and two
// fresh programs, so one case's failure hides nothing of the others.
#include "MorvexProgram.h"
#include "ReservedPort.h"
#include "ServerProcess.h"
#include "TempDir.h"
#include "TestData.h"

#include <QJsonDocument>
#include <QStringList>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sys/stat.h>

namespace {

constexpr int kDemoGame = 3; // the demo game's type in games.inf
constexpr int kRoomStarted = 0x10;

// A text of the demo data by its key, up to its first escape.
std::string DemoText(const std::string& key) {
    const std::string texts = testsupport::ReadText(testsupport::DemoDir() / "lobby" / "texts.inf");
    std::smatch found;
    if (!std::regex_search(texts, found, std::regex("\\b" + key + "\\s*=\\s*\"([^\"\\\\]*)")))
        return "no text " + key;
    return found[1];
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

class LobbyEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(reserved.Port(), 0);
        server = std::make_unique<ServerProcess>(
            dir.path(), std::vector<std::string>{"--listen", reserved.Listen()});
        ASSERT_NE(server->Port(), 0);
        port = server->Port();
        const std::string quit = (dir / "quit").string(), end = (dir / "end").string();
        anna = std::make_unique<MorvexProgram>(
            dir.path(), "anna", port,
            std::map<std::string, std::string>{
                {"MORVEX_DEMO_SCRIPT",
                 "info;strt;max;act;waitfile:" + quit + ";quit;waitfile:" + end}});
        ben = std::make_unique<MorvexProgram>(
            dir.path(), "ben", port,
            std::map<std::string, std::string>{
                {"MORVEX_DEMO_SCRIPT", "waitfile:" + quit + ";quit;waitfile:" + end},
                {"MORVEX_DEMO_RECORD", (dir / "joined.txt").string()}});
    }

    void LogIn(MorvexProgram& p, const std::string& name) {
        ASSERT_TRUE(p.Connect()) << name << ": no control socket";
        struct stat socket {};
        ASSERT_EQ(stat(p.Socket().c_str(), &socket), 0);
        EXPECT_EQ(socket.st_mode & 077, 0u) << "the control socket is its owner's only";
        ASSERT_FALSE(p.AwaitWindow("104").isEmpty()) << name << ": no login dialog";
        ASSERT_TRUE(p.Do("set 104_1005 " + name));
        ASSERT_TRUE(p.Do("press 104_1"));
        ASSERT_TRUE(WaitUntil([&] {
            const QJsonObject state = p.State();
            return state["own"].toInt() != 0 && state["visible"].toBool();
        })) << name;
        EXPECT_TRUE(p.State()["title"].toString().contains(Q(name)));
        for (const char* button : {"leavegame", "startgame"})
            EXPECT_FALSE(p.Call(std::string("element ") + button)["shown"].toBool(true))
                << button << " after the login";
        EXPECT_TRUE(p.Call("element newgame")["shown"].toBool());
    }

    // Types a line into the chat input and sends it with Enter.
    void Say(MorvexProgram& p, const std::string& line) {
        ASSERT_TRUE(p.Do("type " + line));
        ASSERT_TRUE(p.Do("key return"));
        ASSERT_TRUE(WaitUntil([&] { return p.State()["input"].toString().isEmpty(); }));
    }

    // Opens the context menu of `item` in `list` and chooses `command`.
    void Menu(MorvexProgram& p, const std::string& list, int item, int command) {
        ASSERT_TRUE(p.Do("rightclick " + list + " " + std::to_string(item)));
        ASSERT_FALSE(p.AwaitWindow("contextmenu").isEmpty()) << list;
        ASSERT_TRUE(p.Do("menu " + std::to_string(command)));
    }

    QJsonObject MenuEntry(const QJsonObject& menu, int command) {
        for (const QJsonValue action : menu["actions"].toArray())
            if (action["command"].toInt() == command)
                return action.toObject();
        return {};
    }

    QJsonObject ListRow(MorvexProgram& p, const std::string& list, int item) {
        for (const QJsonValue row : p.Rows(list))
            if (row["item"].toInt() == item)
                return row.toObject();
        return {};
    }

    int RoomStatus(MorvexProgram& p, const std::string& list, int item) {
        return ListRow(p, list, item)["status"].toInt(-1);
    }

    // How `p` shows a player: its name cell, and whether its colour is `plain`.
    std::string PlayerShown(MorvexProgram& p, int player, int plain) {
        const QJsonObject row = ListRow(p, "playerlist", player);
        return row["cells"][0].toString().toStdString() +
               (row["color"].toInt() == plain ? "" : " marked");
    }

    // Opens the password dialog of a protected room by double-clicking its row.
    void EnterWithPassword(MorvexProgram& p, const std::string& list, int room,
                           const std::string& password) {
        ASSERT_TRUE(WaitUntil([&] { return !p.State()["dialogRunning"].toBool(); }));
        ASSERT_TRUE(p.Do("dblclick " + list + " " + std::to_string(room)));
        ASSERT_FALSE(p.AwaitWindow("108").isEmpty()) << "no password dialog";
        ASSERT_TRUE(p.Do("set 108_1020 " + password));
        const QJsonObject fields = p.Window("108")["fields"].toObject();
        EXPECT_EQ(fields["108_1020"].toObject()["value"].toString(), "(hidden)")
            << "a password field's text never leaves the program";
        ASSERT_TRUE(p.Do("press 108_1"));
    }

    // Opens a protected channel through the new channel dialog.
    void OpenProtectedChannel(MorvexProgram& p, const std::string& name,
                              const std::string& password) {
        ASSERT_TRUE(p.Do("click newchannel"));
        ASSERT_FALSE(p.AwaitWindow("110").isEmpty()) << "no new channel dialog";
        ASSERT_TRUE(p.Do("set 110_1024 " + name));
        ASSERT_TRUE(p.Do("set 110_1022 1"));
        ASSERT_TRUE(p.Do("set 110_1023 " + password));
        ASSERT_TRUE(p.Do("press 110_1"));
    }

    void ReconnectAfterQuestion(MorvexProgram& p) {
        const QJsonObject question = p.AwaitWindow("QMessageBox");
        ASSERT_TRUE(question["text"].toString().startsWith(Q(DemoText("DisconnectedText"))))
            << question["text"].toString().toStdString();
        ASSERT_TRUE(p.Do("answer yes"));
    }

    void LeaveWithTheCloseQuestion(MorvexProgram& p) {
        // A close asked for while a dialog or a login wait runs is refused
        // without a question. After a reconnect the lists and the chat fill
        // while the login wait still runs (it ends at its next check), so
        // the click waits for it to end.
        ASSERT_TRUE(WaitUntil([&] { return !p.State()["dialogRunning"].toBool(); }));
        ASSERT_TRUE(p.Do("click quit"));
        const QJsonObject question = p.AwaitWindow("QMessageBox");
        EXPECT_EQ(question["text"].toString(), Q(DemoText("ExitText")));
        ASSERT_TRUE(p.Do("answer yes"));
        EXPECT_EQ(p.WaitExit(), 0);
    }

    // Both log in and see each other in their player lists.
    void LogInBoth() {
        LogIn(*anna, "Anna");
        LogIn(*ben, "Ben");
        ASSERT_TRUE(WaitUntil([&] {
            benNumber = anna->Row("playerlist", "Ben");
            annaNumber = ben->Row("playerlist", "Anna");
            return benNumber != 0 && annaNumber != 0;
        })) << "the players do not see each other";
    }

    testsupport::TempDir dir;
    // The restart case starts a second server on the first one's port.
    ReservedPort reserved;
    int annaNumber = 0, benNumber = 0;
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<ChildProcess> restarted;
    std::uint16_t port = 0;
    // After the server: the programs go first, each with its game.
    std::unique_ptr<MorvexProgram> anna, ben;
};

TEST_F(LobbyEndToEnd, TwoPlayersChatWhisperAndIgnore) {
    ASSERT_NO_FATAL_FAILURE(LogInBoth());
    EXPECT_TRUE(anna->HasChat(DemoText("ChatWelcome").replace(0, 2, "Ben"), 2));

    // Chat: a line, an emote, and a "/" line that is not sent at all. Each
    // side receives the lines in the order they were sent, so once the
    // line after the hidden one has arrived, the hidden one cannot come.
    Say(*anna, "Hello Ben, Grüße");
    Say(*anna, "/me waves");
    Say(*anna, "/whisper secret plan");
    Say(*anna, "after the secret");
    ASSERT_TRUE(WaitUntil([&] { return ben->HasChat("after the secret", 0); }));
    EXPECT_TRUE(ben->HasChat("Anna: Hello Ben, Grüße", 0)) << "in the lobby's code page and back";
    EXPECT_TRUE(ben->HasChat("Anna waves", 4)) << "the emote: name and the rest, as an emote";
    EXPECT_FALSE(ben->HasChat("secret plan"));
    ASSERT_TRUE(WaitUntil([&] { return anna->HasChat("after the secret", 0); }));
    EXPECT_TRUE(anna->HasChat("Anna waves", 4));
    EXPECT_FALSE(anna->HasChat("secret plan"));
    // A "/" line that another client does send is not shown either.
    std::filesystem::create_directories(dir / "cleo");
    ChildProcess cleo((testsupport::BinDir() / "morvex-cli").string(),
                      {"--server", "127.0.0.1:" + std::to_string(port), "--name", "Cleo", "--data",
                       (dir / "cleo").string()},
                      true);
    cleo.Write("say /ghost line\nsay visible line\nquit\n");
    EXPECT_EQ(cleo.Wait(), 0);
    for (MorvexProgram* p : {anna.get(), ben.get()}) {
        ASSERT_TRUE(WaitUntil([&] { return p->HasChat("Cleo: visible line", 0); }));
        EXPECT_FALSE(p->HasChat("ghost line"));
    }

    // A private message through the player menu: the receiver hears its sound once.
    Menu(*anna, "playerlist", benNumber, 1);
    const QJsonObject message = anna->AwaitWindow("107");
    ASSERT_FALSE(message.isEmpty()) << "no private message dialog";
    EXPECT_EQ(message["fields"]["107_1018"]["value"].toString(), "Ben");
    ASSERT_TRUE(anna->Do("set 107_1019 psst, Ben"));
    ASSERT_TRUE(anna->Do("press 107_1"));
    ASSERT_TRUE(WaitUntil([&] { return ben->HasChat("Anna te dice: psst, Ben", 1); }));
    QStringList benSounds;
    for (const QJsonValue sound : ben->Call("sounds")["sounds"].toArray())
        if (sound.toString().endsWith("message.wav"))
            benSounds << sound.toString();
    EXPECT_EQ(benSounds.size(), 1) << "the private message sound, once";
    for (const QJsonValue sound : anna->Call("sounds")["sounds"].toArray())
        EXPECT_FALSE(sound.toString().endsWith("message.wav")) << "the sender hears nothing";

    // Anna ignores Ben through the menu; her own entry stays greyed.
    Menu(*anna, "playerlist", benNumber, 3);
    ASSERT_TRUE(WaitUntil([&] { return anna->State()["ignored"].toArray().contains("Ben"); }));
    ASSERT_TRUE(anna->Do("rightclick playerlist " + std::to_string(anna->State()["own"].toInt())));
    const QJsonObject ownMenu = anna->AwaitWindow("contextmenu");
    EXPECT_FALSE(MenuEntry(ownMenu, 1)["enabled"].toBool(true)) << "no message to oneself";
    EXPECT_FALSE(MenuEntry(ownMenu, 3)["enabled"].toBool(true)) << "no ignoring oneself";
    ASSERT_TRUE(anna->Do("menu none"));
    Say(*ben, "can you hear me");
    ASSERT_TRUE(WaitUntil([&] { return ben->HasChat("can you hear me", 0); }));
    Say(*anna, "quiet here");
    ASSERT_TRUE(WaitUntil([&] { return anna->HasChat("quiet here", 0); }));
    EXPECT_FALSE(anna->HasChat("can you hear me")) << "an ignored player's line is dropped";
    EXPECT_TRUE(WaitUntil([&] { return ben->HasChat("quiet here", 0); }));

    // Leaving asks first; the ignore list is kept in the local file.
    LeaveWithTheCloseQuestion(*anna);
    EXPECT_NE(testsupport::ReadText(anna->Data() / "local.inf").find("\"Ben\""), std::string::npos)
        << testsupport::ReadText(anna->Data() / "local.inf");
}

TEST_F(LobbyEndToEnd, AProtectedChannelAndAGameBothPlayAndLeave) {
    ASSERT_NO_FATAL_FAILURE(LogInBoth());

    // A protected channel: a wrong password is refused, the right one lets Ben in.
    ASSERT_NO_FATAL_FAILURE(OpenProtectedChannel(*anna, "Hideout", "sesame"));
    int channel = 0;
    ASSERT_TRUE(WaitUntil([&] { return (channel = ben->Row("channellist", "(Hideout)")) != 0; }))
        << "a protected channel shows its name in brackets";
    EnterWithPassword(*ben, "channellist", channel, "wrong");
    const QJsonObject refusal = ben->AwaitWindow("QMessageBox");
    EXPECT_EQ(refusal["text"].toString(), Q(DemoText("WarningWrongPassword")));
    ASSERT_TRUE(ben->Do("answer ok"));
    EXPECT_NE(ben->State()["lobby"].toInt(), channel);
    EnterWithPassword(*ben, "channellist", channel, "sesame");
    ASSERT_TRUE(WaitUntil([&] { return ben->State()["lobby"].toInt() == channel; }))
        << "the right password lets Ben in";

    // Anna opens a game: the demo game starts, reports STRT, and the room
    // appears in Ben's list, started once the game's start text arrived.
    const int annaPlain = ListRow(*ben, "playerlist", annaNumber)["color"].toInt();
    const int benPlain = ListRow(*anna, "playerlist", benNumber)["color"].toInt();
    ASSERT_TRUE(anna->Do("click newgame"));
    ASSERT_FALSE(anna->AwaitWindow("101").isEmpty()) << "no new game dialog";
    ASSERT_TRUE(anna->Do("set 101_1000 Demo"));
    ASSERT_TRUE(anna->Do("set 101_1008 Baltic"));
    ASSERT_TRUE(anna->Do("set 101_1017 1"));
    ASSERT_TRUE(anna->Do("set 101_1010 key"));
    ASSERT_TRUE(anna->Do("press 101_1"));
    ASSERT_TRUE(WaitUntil([&] { return anna->State()["gameRunning"].toBool(); }));
    EXPECT_EQ(anna->State()["launchedType"].toInt(), kDemoGame);
    EXPECT_FALSE(anna->Call("element newgame")["shown"].toBool(true)) << "no second game";
    int game = 0;
    ASSERT_TRUE(WaitUntil([&] { return (game = ben->Row("gamelist", "(Baltic)")) != 0; }))
        << "STRT made the room";
    ASSERT_TRUE(WaitUntil([&] { return RoomStatus(*ben, "gamelist", game) & kRoomStarted; }));
    // Ben, outside the game, sees the count its game reported (one player).
    ASSERT_TRUE(WaitUntil([&] {
        return ListRow(*ben, "gamelist", game)["cells"][1].toString().startsWith("1");
    })) << QJsonDocument(ben->Rows("gamelist")).toJson(QJsonDocument::Compact).toStdString();
    ASSERT_TRUE(WaitUntil([&] { return anna->State()["gameRoom"].toInt() == game; }));
    const QString startText = anna->State()["gameInfo"].toString();
    EXPECT_FALSE(startText.isEmpty());

    // Ben joins the started game: his game gets the start text and the password.
    const std::filesystem::path record = dir / "joined.txt";
    EnterWithPassword(*ben, "gamelist", game, "key");
    ASSERT_TRUE(WaitUntil([&] { return ben->State()["gameRoom"].toInt() == game; }))
        << ben->Describe() << anna->Describe() << server->Log();
    EXPECT_TRUE(ben->State()["gameRunning"].toBool());
    // The game is running, but its start may not have finished: until the
    // system has set up the new program's stack, its environment reads
    // empty, so it is waited for.
    std::vector<std::string> gameEnvironment;
    EXPECT_TRUE(WaitUntil([&] { return !(gameEnvironment = ben->GameEnvironment()).empty(); }));
    for (const std::string& entry : gameEnvironment)
        EXPECT_NE(entry.rfind("MORVEX_TEST_CONTROL=", 0), 0u)
            << "the game inherits no test control";
    ASSERT_TRUE(
        WaitUntil([&] { return testsupport::ReadText(record).find("cwd=") != std::string::npos; }));
    std::string expected;
    for (const QString& argument : startText.split(' ', Qt::SkipEmptyParts))
        expected += "arg=" + argument.toStdString() + "\n";
    expected += "arg=/password:key\ncwd=" + (ben->Data() / "demogame").string() + "\n";
    EXPECT_EQ(testsupport::ReadText(record), expected);
    // Both play, and both lists say so alike.
    EXPECT_TRUE(WaitUntil([&] {
        return PlayerShown(*ben, annaNumber, annaPlain) == "(Anna) marked" &&
               PlayerShown(*anna, benNumber, benPlain) == "(Ben) marked";
    })) << PlayerShown(*ben, annaNumber, annaPlain)
        << ", " << PlayerShown(*anna, benNumber, benPlain);

    // Both games send QUIT: both players are back where they came from.
    const int annaLobby = anna->State()["lobby"].toInt();
    std::ofstream(dir / "quit").put('1');
    for (MorvexProgram* p : {anna.get(), ben.get()})
        ASSERT_TRUE(WaitUntil([&] { return p->State()["game"].toInt() == 0; }))
            << p->Data().filename();
    EXPECT_EQ(anna->State()["lobby"].toInt(), annaLobby);
    EXPECT_EQ(ben->State()["lobby"].toInt(), channel);
    // The games end: both lobbies are idle again and may open a game.
    std::ofstream(dir / "end").put('1');
    for (MorvexProgram* p : {anna.get(), ben.get()}) {
        ASSERT_TRUE(WaitUntil([&] { return !p->State()["gameRunning"].toBool(); }));
        EXPECT_EQ(p->State()["launchedType"].toInt(), -1);
        EXPECT_TRUE(p->Call("element newgame")["shown"].toBool());
        EXPECT_FALSE(p->State()["minimized"].toBool()) << "the window is back";
        ASSERT_TRUE(WaitUntil([&] { return p->Rows("gamelist").isEmpty(); }))
            << "the game room went with its last player";
    }
    // Nobody plays any more, in either list.
    EXPECT_EQ(PlayerShown(*ben, annaNumber, annaPlain), "Anna");
    EXPECT_EQ(PlayerShown(*anna, benNumber, benPlain), "Ben");
}

TEST_F(LobbyEndToEnd, TheServerRestartsBothReconnectThenLeave) {
    ASSERT_NO_FATAL_FAILURE(LogInBoth());
    // Anna is in a protected channel of her own when the server goes.
    ASSERT_NO_FATAL_FAILURE(OpenProtectedChannel(*anna, "Hideout", "sesame"));
    ASSERT_TRUE(WaitUntil([&] {
        const int hideout = anna->Row("channellist", "(Hideout)");
        return hideout != 0 && anna->State()["lobby"].toInt() == hideout;
    })) << "Anna is not in her channel";

    // The server goes away and comes back on its port: both programs ask,
    // and connect again when told to.
    ASSERT_EQ(server->Stop(SIGTERM), 0);
    for (MorvexProgram* p : {anna.get(), ben.get()}) {
        ASSERT_FALSE(p->AwaitWindow("QMessageBox").isEmpty()) << "no reconnect question";
        for (const char* list : {"playerlist", "channellist", "gamelist"})
            EXPECT_TRUE(p->Rows(list).isEmpty())
                << list << " after the lost connection: "
                << QJsonDocument(p->Rows(list)).toJson(QJsonDocument::Compact).toStdString();
    }
    restarted = std::make_unique<ChildProcess>(
        (testsupport::BinDir() / "morvex-server").string(),
        std::vector<std::string>{"--listen", "127.0.0.1:" + std::to_string(port), "--port-file",
                                 (dir / "restarted.port").string(), "--log",
                                 (dir / "restarted.log").string()});
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(dir / "restarted.port"); }));
    ReconnectAfterQuestion(*anna);
    ReconnectAfterQuestion(*ben);
    ASSERT_TRUE(WaitUntil([&] {
        return anna->Row("playerlist", "Ben") && ben->Row("playerlist", "Anna");
    })) << "both are back on the restarted server";
    // Her channel went with the old server: she is told and stays where the
    // new one put her.
    // The chat pane wraps the line: its start up to the name is looked for.
    std::string gone = DemoText("ChatChannelGone");
    gone = gone.substr(0, gone.find("%s")) + "Hideout";
    EXPECT_TRUE(WaitUntil([&] { return anna->HasChat(gone, 2); }))
        << gone << QJsonDocument(anna->ChatLines()).toJson(QJsonDocument::Compact).toStdString();
    for (MorvexProgram* p : {anna.get(), ben.get()}) {
        ASSERT_TRUE(WaitUntil([&] { return p->Rows("channellist").size() == 1; }))
            << QJsonDocument(p->Rows("channellist")).toJson(QJsonDocument::Compact).toStdString();
        EXPECT_TRUE(p->Rows("gamelist").isEmpty());
    }

    // Leaving asks first.
    LeaveWithTheCloseQuestion(*anna);
    // Refusing to connect again ends the program without the close question.
    ASSERT_EQ(restarted->Stop(SIGTERM), 0);
    ASSERT_FALSE(ben->AwaitWindow("QMessageBox").isEmpty()) << "no reconnect question";
    ASSERT_TRUE(ben->Do("answer no"));
    EXPECT_EQ(ben->WaitExit(), 0) << ben->Describe();
}

} // namespace
