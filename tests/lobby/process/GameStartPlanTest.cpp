/*
 * Checks PlanGameStart, which turns a GameStartRequest (folder, executable, command line and
 * variables) and a WineSetup into a GameStartPlan of program, arguments, working folder and
 * environment. With an empty WineSetup, the plan runs folder plus executable directly and splits
 * the rest of the line into arguments. With a Wine setup, the plan runs Wine on the relay file and
 * hands the command line, folder and program to the relay as hex-encoded variables. A plan that
 * cannot be made answers an empty optional, with the reason in error.
 */
#include "platform/process/GameStartPlan.h"

#include "TempDir.h"
#include "TestData.h"
#include "platform/process/RelayVariables.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

// Answers the value of the first entry with that name, or "(none)" when the plan lacks it, so the
// comparison that follows fails.
std::string Variable(const platform::GameStartPlan& plan, const std::string& name) {
    for (const auto& [key, value] : plan.environment)
        if (key == name)
            return value;
    return "(none)";
}

TEST(GameStartPlanTest, NativeGameRunsTheInstalledProgramWithTheRestSplit) {
    platform::GameStartRequest request;
    request.folder = "/opt/My Games/demo/";
    request.executable = "demo";
    request.commandLine = "/opt/My Games/demo/demo /server /name:\"Ben Hur\" /password:\"\" "
                          "/players:0";
    request.environment = {{"X", "1"}};
    std::string error;
    // An empty WineSetup plans a native start.
    auto plan = platform::PlanGameStart(request, {}, error);
    ASSERT_TRUE(plan) << error;
    // Program and folder come from folder plus executable, and the working folder loses its
    // trailing slash.
    EXPECT_EQ(plan->program, "/opt/My Games/demo/demo");
    EXPECT_EQ(plan->workingDir, "/opt/My Games/demo");
    // The first argument is the program path. The quoted name loses its quotes, and the empty
    // password stays as "/password:".
    std::vector<std::string> expected = {"/opt/My Games/demo/demo", "/server", "/name:Ben Hur",
                                         "/password:", "/players:0"};
    EXPECT_EQ(plan->arguments, expected);
    EXPECT_EQ(Variable(*plan, "X"), "1");

    // The first word of a line that does not begin with the program never
    // chooses the program; it is passed over like a program name.
    request.commandLine = "\"/usr/bin/evil arg\" /client";
    plan = platform::PlanGameStart(request, {}, error);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->program, "/opt/My Games/demo/demo");
    expected = {"/opt/My Games/demo/demo", "/client"};
    EXPECT_EQ(plan->arguments, expected);
}

TEST(GameStartPlanTest, RelativeFolderIsTakenFromTheCurrentDirectory) {
    testsupport::TempDir dir;
    testsupport::ScopedCurrentDir inside(dir.path());
    std::string error;
    // The relative folder is resolved against the directory made current by ScopedCurrentDir, so
    // both program and working folder come out absolute.
    auto plan = platform::PlanGameStart({"demogame/", "game", "demogame/game /x", {}}, {}, error);
    ASSERT_TRUE(plan);
    auto base = std::filesystem::current_path();
    EXPECT_EQ(plan->program, base / "demogame/game");
    EXPECT_EQ(plan->workingDir, base / "demogame");
}

// The relay beside the lobby (the build tree) wins; an installed lobby in
// bin/ finds it in lib/morvex/.
TEST(GameStartPlanTest, RelayBesideTheLobbyElseInTheInstalledLibFolder) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir / "bin");
    std::filesystem::create_directories(dir / "lib/morvex");
    // touch writes a two-byte file. With no relay file anywhere, the path beside the lobby is
    // still answered. A file in lib/ then takes over, and a file in bin/ wins again.
    const auto touch = [](const std::filesystem::path& file) { std::ofstream(file) << "MZ"; };
    EXPECT_EQ(platform::WineSetup::FromEnvironment(dir / "bin").relay,
              dir / "bin" / platform::kRelayFileName);
    touch(dir / "lib/morvex" / platform::kRelayFileName);
    EXPECT_EQ(platform::WineSetup::FromEnvironment(dir / "bin").relay,
              dir / "lib/morvex" / platform::kRelayFileName);
    touch(dir / "bin" / platform::kRelayFileName);
    EXPECT_EQ(platform::WineSetup::FromEnvironment(dir / "bin").relay,
              dir / "bin" / platform::kRelayFileName);
}

TEST(GameStartPlanTest, FolderLosesOneTrailingSeparatorOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Games\\X\\", "C:\\Games\\X"},
        {"C:\\Games\\X", "C:\\Games\\X"},
        {"/opt/x/", "/opt/x"},
        {"C:\\", "C:\\"},
        {"/", "/"},
        {"", ""},
    };
    for (const auto& [folder, expected] : cases)
        EXPECT_EQ(platform::FolderWithoutSeparator(folder), expected) << folder;
}

// A prefix whose C: drive holds "Games/Vendora II", a fake Wine program and
// a relay file.
class WindowsPlanTest : public ::testing::Test {
protected:
    void SetUp() override {
        // dosdevices/c: links to drive_c, which is how the prefix maps a drive letter to a folder.
        // No D: link is made, and the refusal test relies on that.
        auto drive = m_dir / "prefix/drive_c";
        std::filesystem::create_directories(drive / "Games/Vendora II");
        std::filesystem::create_directories(m_dir / "prefix/dosdevices");
        std::filesystem::create_directory_symlink("../drive_c", m_dir / "prefix/dosdevices/c:");
        testsupport::WriteText(m_dir / "relay.exe", "MZ");
        // The setup is built from the prefix, a Wine path that is never run, and the relay file
        // written just above.
        m_wine = {m_dir / "prefix", "/usr/bin/wine", m_dir / "relay.exe"};
        m_request.folder = "C:\\Games\\Vendora II\\";
        m_request.executable = "Vendora2.exe";
        m_request.commandLine = "C:\\Games\\Vendora II\\Vendora2.exe /server /name:\"J\xe4rn\"";
    }

    testsupport::TempDir m_dir;
    platform::WineSetup m_wine;
    platform::GameStartRequest m_request;
};

TEST_F(WindowsPlanTest, RunsTheRelayInThePrefixWithTheExactLineHexEncoded) {
    std::string error;
    auto plan = platform::PlanGameStart(m_request, m_wine, error);
    ASSERT_TRUE(plan) << error;
    EXPECT_EQ(plan->program, "/usr/bin/wine");
    // Wine gets only the relay as its argument. The game's line reaches the relay only through a
    // variable, so no argument splitting can change it.
    std::vector<std::string> expected = {"/usr/bin/wine", (m_dir / "relay.exe").string()};
    EXPECT_EQ(plan->arguments, expected);
    // canonical is applied on both sides so that either spelling of the same folder, through the
    // drive link or directly, matches.
    EXPECT_EQ(std::filesystem::canonical(plan->workingDir),
              std::filesystem::canonical(m_dir / "prefix/drive_c/Games/Vendora II"));
    EXPECT_EQ(Variable(*plan, "WINEPREFIX"), (m_dir / "prefix").string());
    // "C:\Games\Vendora II\Vendora2.exe /server /name:"Järn"" byte for byte.
    EXPECT_EQ(Variable(*plan, relay::kCommandLineVariable),
              "433a5c47616d65735c56656e646f72612049495c56656e646f7261322e657865202f7365727665"
              "72202f6e616d653a224ae4726e22");
    EXPECT_EQ(Variable(*plan, relay::kDirectoryVariable), "433a5c47616d65735c56656e646f7261204949");
}

TEST_F(WindowsPlanTest, RefusesWithoutWineRelayOrDrive) {
    std::string error;
    auto noWine = m_wine;
    // Each of three setups is refused: one with no Wine program, one whose relay path has no file,
    // and one with a drive letter the prefix does not map. The last reason names the folder.
    noWine.wine.clear();
    EXPECT_FALSE(platform::PlanGameStart(m_request, noWine, error));
    auto noRelay = m_wine;
    noRelay.relay = m_dir / "missing.exe";
    EXPECT_FALSE(platform::PlanGameStart(m_request, noRelay, error));
    auto request = m_request;
    request.folder = "D:\\Games\\";
    EXPECT_FALSE(platform::PlanGameStart(request, m_wine, error));
    EXPECT_NE(error.find("D:\\Games"), std::string::npos);
}

TEST_F(WindowsPlanTest, UnixFolderIsSeenThroughTheRootDrive) {
    m_request.folder = "/srv/games/";
    m_request.executable = "GAME.EXE";
    std::string error;
    auto plan = platform::PlanGameStart(m_request, m_wine, error);
    ASSERT_TRUE(plan) << error;
    // A Unix folder is used as it stands for the working folder, while the program variable
    // carries its Windows form on the root drive.
    EXPECT_EQ(plan->workingDir, "/srv/games");
    // "Z:\srv\games\GAME.EXE"
    EXPECT_EQ(Variable(*plan, relay::kProgramVariable),
              "5a3a5c7372765c67616d65735c47414d452e455845");
}

} // namespace
