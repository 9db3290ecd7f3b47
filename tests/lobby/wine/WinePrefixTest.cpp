/*
 * Builds a small Wine prefix in a temporary folder and checks WinePrefix against it. The tests
 * cover registry queries by root, environment expansion from the registry and the process, and
 * mapping Windows paths to Unix paths through the dosdevices links. The last test checks where the
 * prefix is looked for when none is given.
 */
#include "platform/wine/WinePrefix.h"

#include "TempDir.h"
#include "TestData.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// A small 64-bit prefix: one game registered under the 32-bit branch, one
// under the user's key, drive C: and a Z: drive for the Unix root.
class WinePrefixTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Demo is written only under Wow6432Node, yet the first query finds it by its plain path.
        testsupport::WriteText(m_dir / "system.reg", R"(WINE REGISTRY Version 2
#arch=win64

[Software\\Wow6432Node\\Vendor\\Demo] 1700000000
"Path"="C:\\Games\\Demo"
"Number"=dword:00000001

[Software\\Vendor\\Native] 1700000000
"Path"="/opt/native"

[System\\CurrentControlSet\\Control\\Session Manager\\Environment] 1700000000
"SystemRoot"="C:\\windows"
"windir"=str(2):"%SystemRoot%"
"Shared"="system"
"SelfRef"=str(2):"<%SelfRef%>"
)");
        // The user's Shared differs from the system's, so expansion shows which root it reads
        // first; the Demo path holds a variable and a byte outside ASCII.
        testsupport::WriteText(m_dir / "user.reg", R"(WINE REGISTRY Version 2

[Environment] 1700000000
"Shared"="user"
"GAMES"="C:\\Games"

[Software\\Vendor\\Demo] 1700000000
"Path"="%games%\\User\xe4"
)");
        fs::create_directories(m_dir / "drive_c" / "Games" / "Demo");
        fs::create_directories(m_dir / "dosdevices");
        // Only drive C: gets a link, so a path on any other drive has nothing to map to.
        fs::create_directory_symlink("../drive_c", m_dir / "dosdevices" / "c:");
        testsupport::WriteText(m_dir / "drive_c" / "Games" / "Demo" / "Demo.exe", "MZ");
    }

    testsupport::TempDir m_dir;
};

TEST_F(WinePrefixTest, QueryLooksInTheRightRootAndThe32BitBranch) {
    WinePrefix prefix(m_dir.path());
    using R = WinePrefix::Root;
    EXPECT_EQ(prefix.queryString(R::LocalMachine, "Software\\Vendor\\Demo", "path"),
              "C:\\Games\\Demo");
    EXPECT_EQ(prefix.queryString(R::CurrentUser, "Software\\Vendor\\Demo", "Path"),
              "%games%\\User\xe4")
        << "user value in the ANSI code page";
    EXPECT_EQ(prefix.queryString(R::LocalMachine, "Software\\Vendor\\Native", "Path"),
              "/opt/native");
    // Number is a dword, so queryString has no string to return for it.
    EXPECT_EQ(prefix.queryString(R::LocalMachine, "Software\\Vendor\\Demo", "Number"),
              std::nullopt);
    EXPECT_EQ(prefix.queryString(R::LocalMachine, "Software\\Vendor\\Demo", "Missing"),
              std::nullopt);
    // The path must start at the root's top; a tail of it finds nothing.
    EXPECT_EQ(prefix.queryString(R::LocalMachine, "Vendor\\Demo", "Path"), std::nullopt);
    // CurrentUser does not see machine keys.
    EXPECT_EQ(prefix.queryString(R::CurrentUser, "Software\\Vendor\\Native", "Path"), std::nullopt);
}

TEST_F(WinePrefixTest, EnvironmentExpansion) {
    // Set before the WinePrefix is made; both variables stay set for the rest of the process.
    setenv("MORVEX_TEST_ONLY_IN_PROCESS", "proc", 1);
    // Shared is set in the process too, so the "user" result shows the registry ranking above the
    // process environment.
    setenv("Shared", "process", 1);
    WinePrefix prefix(m_dir.path());
    struct Case {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"%GAMES%\\Demo", "C:\\Games\\Demo"},
        {"%shared%", "user"},                      // the user's value comes first
        {"%WINDIR%\\x", "C:\\windows\\x"},         // recorded values expand in turn
        {"%morvex_test_only_in_process%", "proc"}, // then the process environment
        {"%NoSuchVariable%%GAMES%", "%NoSuchVariable%C:\\Games"},
        {"100% sure", "100% sure"},
        {"%%", "%%"},
        {"%SelfRef%", "<<<<<<<<<%SelfRef%>>>>>>>>>"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(prefix.expandEnvironment(c.text), c.expanded) << c.text;
}

TEST_F(WinePrefixTest, WindowsPathsMapThroughTheDriveLinks) {
    WinePrefix prefix(m_dir.path());
    fs::path exe = m_dir / "dosdevices" / "c:" / "Games" / "Demo" / "Demo.exe";
    // The result goes through dosdevices/c: rather than the resolved drive_c folder.
    EXPECT_EQ(prefix.toUnixPath("C:\\Games\\Demo\\Demo.exe"), exe);
    // Each part is matched to the existing name regardless of case, forward slashes count as
    // separators, and . and .. are resolved, so this lands on the same file with its real case.
    EXPECT_EQ(prefix.toUnixPath("c:/games/DEMO/./x/../demo.EXE"), exe);
    // A part that does not exist keeps its spelling, and the trailing separator is dropped.
    EXPECT_EQ(prefix.toUnixPath("C:\\Games\\New\\"), m_dir / "dosdevices" / "c:" / "Games" / "New");
    // A Unix path passes through, with the ANSI byte turned into its UTF-8 form.
    EXPECT_EQ(prefix.toUnixPath("/opt/x\xe4"), fs::path("/opt/x\xc3\xa4"));
    EXPECT_EQ(prefix.toUnixPath("D:\\Games"), std::nullopt);
    EXPECT_EQ(prefix.toUnixPath("Games\\Demo"), std::nullopt);
    EXPECT_EQ(prefix.toUnixPath("\\\\server\\share"), std::nullopt);

    EXPECT_TRUE(prefix.canOpenFile("C:\\GAMES\\demo\\demo.exe"));
    // canOpenFile takes a Unix path as well as a Windows one.
    EXPECT_TRUE(prefix.canOpenFile(exe.string()));
    EXPECT_FALSE(prefix.canOpenFile("C:\\Games\\Demo")) << "a folder is no file";
    EXPECT_FALSE(prefix.canOpenFile("C:\\Games\\Demo\\Other.exe"));
}

TEST_F(WinePrefixTest, MissingPrefixIsEmpty) {
    // No prefix folder means no registry and no drive links, so queries and mappings come back
    // empty.
    WinePrefix prefix(m_dir / "nothing");
    EXPECT_EQ(prefix.queryString(WinePrefix::Root::LocalMachine, "Software\\Vendor\\Demo", "Path"),
              std::nullopt);
    EXPECT_EQ(prefix.toUnixPath("C:\\x"), std::nullopt);
}

TEST(WinePrefixLocation, FromTheEnvironment) {
    // The environment is process-wide, so both variables are put back at the end.
    const char* saved = std::getenv("WINEPREFIX");
    std::string previous = saved ? saved : "";
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("WINEPREFIX", "/somewhere/prefix", 1);
    EXPECT_EQ(WinePrefix::defaultLocation(), fs::path("/somewhere/prefix"));
    // With WINEPREFIX unset, the location falls back to .wine under HOME.
    unsetenv("WINEPREFIX");
    setenv("HOME", "/home/tester", 1);
    EXPECT_EQ(WinePrefix::defaultLocation(), fs::path("/home/tester/.wine"));
    setenv("HOME", home.c_str(), 1);
    if (saved)
        setenv("WINEPREFIX", previous.c_str(), 1);
}

} // namespace
