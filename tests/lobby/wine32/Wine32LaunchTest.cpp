// The real game's path: a 32-bit Windows game installed in a Wine prefix,
// launched by the lobby's launch code as host and as joining client against
// the real server, reporting through the Wine relay. Exits with 77 (skipped)
// when no Wine that runs 32-bit programs is installed
// (scripts/deps --wine32 installs one).
#include "ProcessLaunching.h"
#include "TestData.h"
#include "WineWorld.h"
#include "net/MatchRoom.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/wait.h>

namespace {

std::unique_ptr<WineWorld> g_world;

const std::string kFolder = "C:\\Games\\Wine32 Game\\";
const std::string kExecutable = "wine32game.exe";

// The machine field of a Windows program's PE header: 0x14c for a 32-bit
// x86 program, 0x8664 for a 64-bit one; 0 when the file is no PE program.
unsigned PeMachine(const std::filesystem::path& file) {
    const std::vector<std::uint8_t> bytes = testsupport::ReadBytes(file);
    auto word = [&](std::size_t at) -> std::uint32_t {
        return at + 4 <= bytes.size() ? bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                            std::uint32_t(bytes[at + 3]) << 24
                                      : 0;
    };
    const std::uint32_t header = word(0x3c);
    return word(header) == 0x4550 ? word(header + 4) & 0xffff : 0;
}

std::string Narrow(const std::string& text) {
    return text + std::string(1, '\0');
}

// Why the test cannot run here, or "" when it can: Wine, Xvfb, a prefix,
// and a Wine that runs the 32-bit game (it answers its pointer width).
std::string Unavailable() {
    if (!WineWorld::Available())
        return "needs wine, wineserver, wineboot and Xvfb";
    g_world = std::make_unique<WineWorld>();
    std::string error;
    if (!g_world->start(error) || !g_world->keepServer())
        return "no Wine prefix: " + error;
    int status = WineWorld::RunToEnd({"wine", WINE32_TEST_GAME, "/probe"});
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 32)
        return "this Wine does not run 32-bit Windows programs (scripts/deps --wine32 "
               "installs one)";
    return "";
}

class Wine32Launch : public ProcessLaunch {
protected:
    Wine32Launch() { waitSeconds = 120; }

    void SetUp() override {
        ProcessLaunch::SetUp();
        // Installed as a Windows game is: in a folder with a blank on C:.
        folder = g_world->prefix() / "drive_c/Games/Wine32 Game";
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(WINE32_TEST_GAME, folder / kExecutable,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void TearDown() override { std::ofstream(folder / "end").put('1'); }

    std::unique_ptr<ProcessLaunching> Player(const std::string& name) {
        auto p = std::make_unique<ProcessLaunching>(
            Connect(name), main, driver,
            platform::WineSetup::FromEnvironment(testsupport::BinDir()));
        p->config.setInstalled({{5, kFolder, kExecutable}});
        return p;
    }

    std::filesystem::path folder;
};

TEST_F(Wine32Launch, HostAndJoiningClientReportThroughTheRelay) {
    // The path under test: the lobby's 64-bit relay serving a 32-bit game.
    const auto wine = platform::WineSetup::FromEnvironment(testsupport::BinDir());
    ASSERT_EQ(PeMachine(wine.relay), 0x8664u) << wine.relay;
    ASSERT_EQ(PeMachine(WINE32_TEST_GAME), 0x14cu);
    StartServer();
    auto alice = Player("alice");
    auto bob = Player("bob");

    alice->launcher.settings() = {5, 4, "Weit weg", "geheim"};
    alice->launcher.launchHost(5);
    ASSERT_TRUE(alice->launcher.gameRunning());
    EXPECT_TRUE(alice->p.window.minimized);
    // INFO, STRT and MAX: the room is made with the dialog's settings, and
    // the game's information becomes its start text for everyone.
    ASSERT_TRUE(UntilMain([&] { return alice->state().gameRoom != -1; }))
        << alice->reports.size() << " reports";
    const auto room = std::uint16_t(alice->state().gameRoom);
    ASSERT_TRUE(UntilMain([&] {
        const MatchRoom* r = bob->p.session.FindMatchRoom(room);
        return r && (r->GetStatus() & kRoomStarted);
    }));
    const std::string startText = "/client /host:\"alice\"";
    EXPECT_EQ(alice->state().gameInfo, startText);
    const MatchRoom& seen = *bob->p.session.FindMatchRoom(room);
    EXPECT_EQ(std::string(seen.GetParameter()), startText);
    EXPECT_EQ(std::string(seen.GetName()), "Weit weg");
    EXPECT_EQ(seen.GetType(), 5);
    EXPECT_EQ(seen.GetMaxPlayers(), 4);

    bob->p.session.SetJoinPending(true);
    bob->p.session.SelectGame(room, "geheim");
    ASSERT_TRUE(UntilMain([&] { return bob->state().gameRoom == room; }));
    EXPECT_TRUE(bob->launcher.gameRunning());
    ASSERT_TRUE(UntilMain([&] { return bob->reports.size() >= 3; }));

    // ACT counts the players, QUIT takes the host back to the lobby while
    // its game still runs.
    std::ofstream(folder / "joined").put('1');
    ASSERT_TRUE(UntilMain([&] { return bob->p.window.cell(LobbyList::Games, room, 1) == "2/4"; }));
    ASSERT_TRUE(UntilMain([&] { return alice->p.Lobby() == 1 && alice->p.Game() == 0; }));
    EXPECT_TRUE(alice->launcher.gameRunning());

    std::ofstream(folder / "end").put('1');
    ASSERT_TRUE(UntilMain([&] {
        return !alice->launcher.gameRunning() && !bob->launcher.gameRunning() &&
               bob->p.Game() == 0 && bob->p.Lobby() == 1;
    }));
    for (ProcessLaunching* p : {alice.get(), bob.get()}) {
        EXPECT_EQ(p->state().launchedType, -1);
        EXPECT_EQ(p->state().gameRoom, -1);
        EXPECT_FALSE(p->p.window.minimized);
    }

    // The exact command lines and working folder the 32-bit game saw, and
    // every report in its exact bytes and order.
    const std::string given = "DIR:C:\\Games\\Wine32 Game";
    const char16_t wideStart[] = u"STRT";
    EXPECT_EQ(alice->reports,
              (std::vector<std::string>{
                  Narrow("CMD:" + kFolder + kExecutable +
                         " /server /name:\"alice\" /password:\"geheim\" /players:4"),
                  Narrow(given), Narrow("BITS:32"), Narrow("INFO" + startText),
                  std::string(reinterpret_cast<const char*>(wideStart), sizeof wideStart),
                  Narrow("MAX 4"), Narrow("ACT 2"), Narrow("QUIT")}));
    EXPECT_EQ(bob->reports, (std::vector<std::string>{Narrow("CMD:" + kFolder + kExecutable + " " +
                                                             startText + " /password:\"geheim\""),
                                                      Narrow(given), Narrow("BITS:32")}));
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const std::string why = Unavailable();
    if (!why.empty()) {
        g_world.reset();
        std::printf("SKIPPED: %s\n", why.c_str());
        return 77;
    }
    const int result = RUN_ALL_TESTS();
    g_world.reset();
    return result;
}
