/*
 * Runs the tessaro-cli executable through the shell and checks its exit status, standard output
 * and standard error. Each test gets a temporary folder holding a game data folder, copied from
 * the fixtures, and a separate start folder where the tool runs. Relative outputs therefore land
 * in the start folder and never in the data folder. Usage errors must give status 2 and one error
 * line, and other failures status 1. The tests cover round trips between the .gmf and .tsd
 * formats, validation messages, the raw codec, and outputs through links, devices and standard
 * output.
 */
#include "ByteWriter.h"
#include "TempDir.h"
#include "TestData.h"
#include "TurboCrTamsk.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::ReadText;
using testsupport::TempDir;

// `status` is the tool's exit code, or -1 when it did not exit normally; `out` and `err` hold what
// it wrote to each stream.
struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// Wraps the argument in single quotes and writes each quote inside it as '\'' (close, escaped
// quote, reopen), so a path with spaces or quotes reaches the tool as one word: it's becomes
// 'it'\''s'.
std::string Quote(const std::string& arg) {
    std::string q = "'";
    for (char c : arg)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A small game data folder: the test strings (code page 1252) and a game
// archive holding the town picture table.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(data);
        fs::create_directory(start);
        const fs::path fixtures = testsupport::TestDataDir() / "editor/model";
        fs::copy_file(fixtures / "strings.dat", data / "strings.dat");
        fs::copy_file(fixtures / "tables.cpr", data / "vdarch0.cpr");
    }

    // Runs the tool in the start folder.
    CliRun Cli(const std::vector<std::string>& args) {
        // Both streams are redirected to files with >, which overwrites them on each run, and the
        // files are read back after std::system returns.
        std::string command = "cd " + Quote(start.string()) + " && " +
                              Quote((testsupport::BinDir() / "tessaro-cli").string());
        for (const std::string& arg : args)
            command += " " + Quote(arg);
        command +=
            " >" + Quote((dir / "out.txt").string()) + " 2>" + Quote((dir / "err.txt").string());
        // std::system returns a wait status: WIFEXITED and WEXITSTATUS give the exit code, and a
        // tool that was killed yields -1.
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadText(dir / "out.txt"),
                ReadText(dir / "err.txt")};
    }

    nlohmann::json Info(const std::string& file) {
        const CliRun run = Cli({"--data", data.string(), "info", file});
        EXPECT_EQ(run.status, 0) << run.err;
        // With exceptions turned off, parse returns a discarded value for output that is not JSON,
        // so bad output shows up as a failed comparison rather than a thrown exception.
        return nlohmann::json::parse(run.out, nullptr, false);
    }

    // Declared before `data` and `start`, which are built from it; member order decides
    // initialization order, so this line must stay first.
    TempDir dir;
    fs::path data = dir / "game";
    fs::path start = dir / "start";
};

TEST_F(CliTest, HelpAndWrongUsage) {
    CliRun run = Cli({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("validate FILE"), std::string::npos);
    run = Cli({"new", "--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("--towns N"), std::string::npos);

    // 15 and 41 lie outside the 16 to 40 towns that the other tests accept, "2O" holds a letter O,
    // and a negative seed is refused; each case must give status 2 and exactly one line on
    // standard error.
    const std::vector<std::vector<std::string>> wrong = {
        {},
        {"frob"},
        {"new", "--towns", "15", "a.tsd"},
        {"new", "--towns", "41", "a.tsd"},
        {"new", "--towns", "2O", "a.tsd"},
        {"new", "a.tsd"},
        {"new", "--towns", "20", "--seed", "-1", "a.tsd"},
        {"info"},
        {"info", "a.tsd", "--random"},
        {"convert", "a.tsd"},
        {"info", "a.tsd", "--data"},
        {"info", "a.tsd", "--random=1"},
        // Outputs of a kind the command cannot write.
        {"new", "--towns", "16", "a.txt"},
        {"convert", "a.tsd", "a"},
        {"render", "a.tsd", "a.jpg"},
        {"town-picture", "0", "a.bmp"},
    };
    for (const auto& args : wrong) {
        run = Cli(args);
        EXPECT_EQ(run.status, 2) << (args.empty() ? "" : args[0]);
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    // No refused command may have created its output file.
    EXPECT_FALSE(fs::exists(start / "a.tsd"));
}

TEST_F(CliTest, RandomMapRoundTripsThroughBothFormats) {
    // --data after the command name; OUT relative to the start folder.
    CliRun run = Cli(
        {"new", "--towns", "40", "--random", "--seed", "7", "karte.gmf", "--data", data.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(fs::exists(start / "karte.gmf"));
    // OUT resolves against the working directory, not the --data folder.
    EXPECT_FALSE(fs::exists(data / "karte.gmf"));

    const nlohmann::json gmf = Info("karte.gmf");
    EXPECT_EQ(gmf["townCount"], 40);
    EXPECT_EQ(gmf["inSystemCount"], 40);
    // 12 + 4 + 24 = 40, the town count.
    EXPECT_EQ(gmf["typeCounts"], nlohmann::json({12, 4, 24}));
    EXPECT_EQ(gmf["exportState"], 0);
    EXPECT_EQ(gmf["productionTotal"], gmf["assignedTotal"]);
    ASSERT_EQ(gmf["towns"].size(), 40u);
    EXPECT_EQ(gmf["towns"][0]["name"], "Lübeck") << "converted to UTF-8";
    EXPECT_EQ(gmf["towns"][0]["picture"], 19);

    run = Cli({"--data", data.string(), "convert", "karte.gmf", "karte.tsd"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The .tsd keeps every field that info reports, and converting it back gives a byte-identical
    // .gmf, so the round trip loses nothing.
    EXPECT_EQ(Info("karte.tsd"), gmf);
    run = Cli({"--data", data.string(), "convert", "karte.tsd", "again.gmf"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(testsupport::ReadBytes(start / "again.gmf"),
              testsupport::ReadBytes(start / "karte.gmf"));

    run = Cli({"--data", data.string(), "validate", "karte.tsd"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");

    // The same seed draws the same map; options may carry their values.
    run = Cli({"--data=" + data.string(), "new", "--towns=40", "--random", "--seed=7", "same.gmf"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(testsupport::ReadBytes(start / "same.gmf"),
              testsupport::ReadBytes(start / "karte.gmf"));
}

TEST_F(CliTest, IncompleteExportIsRefusedWithTheEditorsMessage) {
    // Without --random the 20 towns stay unplaced: the .gmf is refused with status 1 and written
    // nowhere, while the .tsd is written with exportState 1.
    CliRun run = Cli({"--data", data.string(), "new", "--towns", "20", "leer.gmf"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tessaro-cli: Karte unvollständig: Es fehlen noch Städte.\n");
    EXPECT_FALSE(fs::exists(start / "leer.gmf"));

    run = Cli({"--data", data.string(), "new", "--towns", "20", "leer.tsd"});
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json info = Info("leer.tsd");
    EXPECT_EQ(info["townCount"], 20);
    EXPECT_EQ(info["exportState"], 1);
    EXPECT_EQ(info["effectiveLeft"][0], 3);

    // validate keeps its status but says that the map is not complete.
    run = Cli({"--data", data.string(), "validate", "leer.tsd"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "export: not complete, towns still to place\n");
}

// A complete map that breaks a rule of the model is not converted into a
// game map: the game would get towns its counts do not know of.
TEST_F(CliTest, AMapThatBreaksARuleIsNotWrittenAsAGameMap) {
    CliRun run =
        Cli({"--data", data.string(), "new", "--towns", "16", "--seed", "1", "--random", "k.tsd"});
    ASSERT_EQ(run.status, 0) << run.err;
    auto bytes = testsupport::ReadBytes(start / "k.tsd");
    // The first slot outside the system gets a type: each slot's record is
    // its type, its name (length and bytes), a byte, 44 production flags and
    // its picture.
    std::size_t at = 1 + 2 + 2 + 1 + 2; // town count, marker, comment, towns in system
    // Steps over slot records until a type byte of 0xFF. Each record's size comes from its name
    // length at bytes[at + 1]: a 6-byte name gives 1 + 1 + 6 + 1 + 44 + 1 = 54 bytes.
    while (bytes[at] != 0xFF)
        at += 1 + 1 + bytes[at + 1] + 1 + 44 + 1;
    bytes[at] = 1;
    testsupport::WriteBytes(start / "k.tsd", bytes);
    // With type 1 on a slot outside the system, convert must fail with status 1 and leave no
    // k.gmf.
    run = Cli({"--data", data.string(), "convert", "k.tsd", "k.gmf"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("is outside the system with type 1"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(start / "k.gmf"));
}

TEST_F(CliTest, OutputsGoThroughLinksIntoDevicesAndToStandardOutput) {
    testsupport::WriteText(start / "a.txt", std::string(20, 'A'));
    const std::vector<std::uint8_t> block = {0x14, 0, 0, 0, 0x82, 0x04, 0x85, 0x6F, 0, 0, 0, 0};
    // "-" as OUT writes the block to standard output, and standard error stays empty.
    CliRun run = Cli({"compress", "a.txt", "-"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, std::string(block.begin(), block.end()));
    EXPECT_EQ(run.err, "");

    // A map to standard output is the same editor file as on disk.
    ASSERT_EQ(Cli({"--data", data.string(), "new", "--towns", "16", "karte.tsd"}).status, 0);
    // Without --random both runs make the same map, so standard output must equal the file written
    // before.
    run = Cli({"--data", data.string(), "new", "--towns", "16", "-"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, ReadText(start / "karte.tsd"));

    fs::create_directory(start / "blocks");
    testsupport::WriteText(start / "blocks" / "old.blk", "old");
    // The link is relative to the start folder; writing through it must replace the target's
    // content and leave the link a link.
    fs::create_symlink("blocks/old.blk", start / "link.blk");
    run = Cli({"compress", "a.txt", "link.blk"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(start / "link.blk"));
    EXPECT_EQ(testsupport::ReadBytes(start / "blocks" / "old.blk"), block);

    // Writing to /dev/null must succeed and leave it a character device, not a regular file.
    run = Cli({"decompress", "link.blk", "/dev/null"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    // A folder as OUT is refused with status 1, and the folder stays.
    run = Cli({"compress", "a.txt", "blocks"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write " + (start / "blocks").string() + ": is a folder"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(fs::is_directory(start / "blocks"));
}

TEST_F(CliTest, WithoutGameDataTheCommandsThatNeedItFail) {
    const fs::path empty = dir / "leer";
    fs::create_directory(empty);
    testsupport::WriteText(start / "a.txt", "A");
    ASSERT_EQ(Cli({"--data", data.string(), "new", "--towns", "16", "karte.tsd"}).status, 0);
    const std::vector<std::vector<std::string>> needing = {
        {"new", "--towns", "20", "--random", "x.tsd"},
        {"new", "--towns", "20", "x.tsd"},
        {"convert", "karte.tsd", "x.gmf"},
        {"render", "karte.tsd", "x.png"},
        {"town-picture", "0", "x.png"},
    };
    // The args are copied so that --data can be put first. rfind(..., 0) == 0 checks that the
    // error starts with the "no game data" message, which must also name --data DIR and be one
    // line.
    for (std::vector<std::string> args : needing) {
        args.insert(args.begin(), "--data=" + empty.string());
        const CliRun run = Cli(args);
        EXPECT_EQ(run.status, 1) << args[1];
        EXPECT_EQ(run.err.rfind("tessaro-cli: no game data in " + empty.string(), 0), 0u)
            << run.err;
        EXPECT_NE(run.err.find("use --data DIR"), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    EXPECT_FALSE(fs::exists(start / "x.tsd") || fs::exists(start / "x.gmf") ||
                 fs::exists(start / "x.png"));
    // Commands that need none work without it.
    EXPECT_EQ(Cli({"--data", empty.string(), "compress", "a.txt", "a.blk"}).status, 0);
    EXPECT_EQ(Cli({"--data", empty.string(), "info", "karte.tsd"}).status, 0);
}

TEST_F(CliTest, ReadFailuresSayWhy) {
    fs::create_directory(start / "ordner.tsd");
    // 1 << 20 + 1 bytes is one byte over the 1048576-byte limit; every reported path is absolute,
    // resolved against the start folder.
    testsupport::WriteText(start / "gross.gmf", std::string((1u << 20) + 1, 'x'));
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"ordner.tsd", ": is a folder"},
        {"gross.gmf", ": is larger than 1048576 bytes (the limit)"},
        {"fehlt.tsd", ": No such file or directory"},
    };
    for (const auto& c : cases) {
        const CliRun run = Cli({"--data", data.string(), "info", c.file});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err,
                  "tessaro-cli: cannot read " + (start / c.file).string() + c.reason + "\n");
    }
    // A first byte of 41 is the town count, one more than 40.
    testsupport::WriteBytes(start / "viele.tsd", {41, 0, 0});
    const CliRun run = Cli({"--data", data.string(), "info", "viele.tsd"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("viele.tsd: 41 towns, more than 40"), std::string::npos) << run.err;
    EXPECT_EQ(Cli({"--version"}).out.rfind("tessaro-cli ", 0), 0u);
}

TEST_F(CliTest, UnreadableAndDamagedFilesGiveOneLine) {
    testsupport::WriteBytes(start / "kurz.gmf", {0x10, 0, 0});
    testsupport::WriteBytes(start / "kurz.tsd", {20, 0xFE});
    testsupport::WriteText(start / "karte.txt", "x");
    // Missing, truncated and wrongly named files must make both info and validate fail with status
    // 1, print nothing to standard output and give one error line naming the file.
    for (const char* file : {"fehlt.tsd", "fehlt.gmf", "kurz.gmf", "kurz.tsd", "karte.txt"}) {
        for (const char* command : {"info", "validate"}) {
            const CliRun run = Cli({"--data", data.string(), command, file});
            EXPECT_EQ(run.status, 1) << command << " " << file;
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
            EXPECT_NE(run.err.find(file), std::string::npos) << run.err;
        }
    }
    // A damaged file still fails with status 1 when the data folder does not exist.
    const CliRun run = Cli({"--data", (dir / "nirgends").string(), "info", "kurz.gmf"});
    EXPECT_EQ(run.status, 1);
}

TEST_F(CliTest, ValidateListsWhatAFileBreaks) {
    // A game map of 41 towns: only its comment can be taken.
    ByteWriter content;
    content.U32(41);
    content.U16(0xAFFE);
    content.U16(1);
    content.U8(0);
    // The content is compressed with the codec, so validate gets past decompression and reports
    // the town count on the first line of its output.
    testsupport::WriteBytes(start / "voll.gmf", CTurboCr::Compress(content.Take()));
    CliRun run = Cli({"--data", data.string(), "validate", "voll.gmf"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.rfind("file: 41 towns", 0), 0u) << run.out;

    // An editor file whose slot 3 has a type but is not in the system, and
    // whose budgets were tampered with.
    run = Cli({"--data", data.string(), "new", "--towns", "16", "karte.tsd"});
    ASSERT_EQ(run.status, 0);
    auto bytes = testsupport::ReadBytes(start / "karte.tsd");
    std::size_t at = 1 + 2 + 2 + 1 + 2; // town count, marker, comment, towns in system
    // Skips the records of slots 0 to 2 to reach slot 3.
    for (int t = 0; t < 3; ++t)
        at += 1 + 1 + bytes[at + 1] + 1 + 44 + 1;
    bytes[at] = 1;                    // slot 3: Hansekontor
    bytes[bytes.size() - 4 - 44] = 9; // normal budget left of good 0
    testsupport::WriteBytes(start / "karte.tsd", bytes);
    // validate exits with status 1 and lists each broken rule on standard output.
    run = Cli({"--data", data.string(), "validate", "karte.tsd"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("town type: slot 3 is outside the system with type 1"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("budget: good 0 normal: 9 left + 0 handed out, budget 2"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("type count: type 1 is counted 1 times"), std::string::npos) << run.out;
}

TEST_F(CliTest, RawCodecBlocks) {
    testsupport::WriteText(start / "a.txt", std::string(20, 'A'));
    // --data may follow the command's arguments.
    CliRun run = Cli({"compress", "a.txt", "a.blk", "--data", data.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::uint8_t> expected = {0x14, 0, 0, 0, 0x82, 0x04, 0x85, 0x6F, 0, 0, 0, 0};
    EXPECT_EQ(testsupport::ReadBytes(start / "a.blk"), expected);
    run = Cli({"decompress", "a.blk", "b.txt", "--data", data.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadText(start / "b.txt"), std::string(20, 'A'));

    // The block is cut off after 5 bytes, so decompress must report a damaged block and leave no
    // c.txt.
    testsupport::WriteBytes(start / "bad.blk", {0x14, 0, 0, 0, 0x82});
    run = Cli({"decompress", "bad.blk", "c.txt", "--data", data.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("damaged block"), std::string::npos);
    EXPECT_FALSE(fs::exists(start / "c.txt"));
}

} // namespace
