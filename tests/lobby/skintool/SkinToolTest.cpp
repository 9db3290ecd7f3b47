/*
 * Runs the morvex-skin program as a child process and checks its results. runTool captures
 * standard output and the exit status through popen and sends standard error to a file. readPng
 * loads the PNGs the tool writes as 8-bit RGBA. The tests cover rendering the demo skin with and
 * without --fill, converting single pictures, usage errors (status 2) against run-time failures
 * (status 1) and their messages, a skin the lobby would refuse, and output to standard output or
 * through a symbolic link.
 */
#include "TempDir.h"
#include "TestData.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <png.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

struct ToolRun {
    int status = -1;
    std::string out;
};

// Runs morvex-skin with the arguments; standard error goes to `errFile`.
ToolRun runTool(const std::string& args, const std::filesystem::path& errFile) {
    // The shell applies the "2>" redirection, so standard error lands in errFile and only standard
    // output reaches the pipe.
    std::string command =
        (testsupport::BinDir() / "morvex-skin").string() + " " + args + " 2>" + errFile.string();
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    // If the process cannot start, status stays -1.
    if (!pipe)
        return run;
    std::array<char, 4096> buffer;
    std::size_t n;
    // Reads to end of file so all of the child's output is taken before pclose waits for it.
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.out.append(buffer.data(), n);
    int status = pclose(pipe);
    // pclose returns a wait status; a child ended by a signal is reported as -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

struct Png {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    // Four bytes per pixel, rows packed with no padding, matching the row stride of 0 passed to
    // png_image_finish_read.
    const std::uint8_t* at(int x, int y) const { return &rgba[(std::size_t(y) * width + x) * 4]; }
};

bool readPng(const std::filesystem::path& file, Png& png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        return false;
    // Set after begin_read so libpng converts any stored format to 8-bit RGBA. PNG_IMAGE_SIZE
    // depends on this format, so the buffer is sized afterwards.
    image.format = PNG_FORMAT_RGBA;
    png.width = int(image.width);
    png.height = int(image.height);
    png.rgba.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, png.rgba.data(), 0, nullptr) != 0;
}

std::string demoSkin() {
    return (testsupport::DemoDir() / "lobby" / "skins" / "morvex" / "morvex.skn").string();
}

// How many pixels of a rectangle are nearly white (chat text).
int whitish(const Png& png, int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            count += png.at(x, y)[0] > 200 && png.at(x, y)[1] > 200 && png.at(x, y)[2] > 200;
    return count;
}

class SkinTool : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::filesystem::path err = dir / "stderr.txt";
};

TEST_F(SkinTool, RendersTheDemoSkin) {
    // The same skin is rendered twice, once plain and once with --fill, so the two frames differ
    // only in the filled content.
    ToolRun plain = runTool("--data " + dir.path().string() + " render " + demoSkin() + " " +
                                (dir / "plain.png").string(),
                            err);
    ToolRun filled = runTool("--data " + dir.path().string() + " render " + demoSkin() + " " +
                                 (dir / "filled.png").string() + " --fill",
                             err);
    ASSERT_EQ(plain.status, 0) << testsupport::ReadText(err);
    ASSERT_EQ(filled.status, 0) << testsupport::ReadText(err);
    Png a, b;
    ASSERT_TRUE(readPng(dir / "plain.png", a));
    ASSERT_TRUE(readPng(dir / "filled.png", b));
    EXPECT_EQ(a.width, 640);
    EXPECT_EQ(a.height, 480);
    // The title bar is blue, the caption buttons light, everything opaque.
    const std::uint8_t* title = a.at(300, 12);
    // Blue exceeds red at the title bar.
    EXPECT_GT(title[2], title[0]);
    const std::uint8_t* face = a.at(430, 423);
    EXPECT_GT(face[0], 180);
    EXPECT_EQ(a.at(0, 0)[3], 255);
    // Only the filled frame has chat text, list rows and an input line.
    EXPECT_EQ(whitish(a, 12, 36, 396, 290), 0);
    EXPECT_GT(whitish(b, 12, 36, 396, 290), 200);
    EXPECT_GT(whitish(b, 424, 56, 612, 136), 50);
    EXPECT_GT(whitish(b, 14, 312, 400, 332), 50);
    // The skin loaded without a message.
    EXPECT_FALSE(std::filesystem::exists(dir / "log.txt"));
}

TEST_F(SkinTool, PictureWritesWidenedPixelsAndTransparency) {
    auto gif = testsupport::TestDataDir() / "lobby" / "skin" / "key4x2.gif";
    ASSERT_EQ(runTool("picture " + gif.string() + " " + (dir / "gif.png").string(), err).status, 0);
    Png png;
    ASSERT_TRUE(readPng(dir / "gif.png", png));
    ASSERT_EQ(png.width, 4);
    ASSERT_EQ(png.height, 2);
    // Rows T T R G / R T T T, magenta transparent.
    auto rgba = [&png](int x, int y) {
        const std::uint8_t* p = png.at(x, y);
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    // Transparent pixels have alpha 0, while the coloured ones are fully opaque.
    EXPECT_EQ(rgba(0, 0)[3], 0);
    EXPECT_EQ(rgba(2, 1)[3], 0);
    EXPECT_EQ(rgba(2, 0), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(rgba(3, 0), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(rgba(0, 1), (std::array<int, 4>{255, 0, 0, 255}));

    // A JPEG comes in 15 bits: every channel is a widened 5-bit value.
    auto jpeg = testsupport::DemoDir() / "lobby" / "skins" / "morvex" / "back.jpg";
    ASSERT_EQ(runTool("picture " + jpeg.string() + " " + (dir / "jpg.png").string(), err).status,
              0);
    ASSERT_TRUE(readPng(dir / "jpg.png", png));
    EXPECT_EQ(png.width, 640);
    // Widening a 5-bit value v to 8 bits repeats its top 3 bits at the bottom (v << 3 | v >> 2).
    // For v = 16 that gives 0x84: the low 3 bits are 4, and so is 0x84 >> 5.
    int bad = 0;
    for (std::size_t i = 0; i < png.rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            bad += (png.rgba[i + c] & 7) != (png.rgba[i + c] >> 5);
    EXPECT_EQ(bad, 0);
}

// Status 2 marks bad usage and status 1 a failure while working; every case must write something
// to standard error.
TEST_F(SkinTool, UsageAndFailures) {
    struct Case {
        std::string args;
        int status;
    } cases[] = {
        {"", 2},
        {"paint a b", 2},
        {"render onlyone", 2},
        {"render a b --bogus", 2},
        {"picture a.gif b.png --fill", 2},
        {"render a.skn b.jpg", 2},
        {"picture a.gif b", 2},
        {"render " + (dir / "missing.skn").string() + " " + (dir / "x.png").string(), 1},
        {"picture " + (dir / "missing.gif").string() + " " + (dir / "x.png").string(), 1},
        {"render " + demoSkin() + " " + (dir / "no" / "such" / "x.png").string(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(runTool(c.args, err).status, c.status);
        std::string text = testsupport::ReadText(err);
        EXPECT_FALSE(text.empty());
        if (c.status == 1) {
            EXPECT_EQ(text.find("morvex-skin: cannot"), 0u) << text;
            // A run-time failure is reported as exactly one line ending in a newline.
            EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
        }
    }
    ToolRun help = runTool("--help", err);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("render SKIN.skn OUT.png [--fill]"), std::string::npos);
    // --help exits 0 and prints the usage on standard output.
    EXPECT_EQ(runTool("picture --help", err).status, 0);
}

// A skin the lobby would refuse: the loader's messages and the pictures it
// names but cannot load are on standard error, and nothing is written.
TEST_F(SkinTool, AnIncompleteSkinFailsWithTheLoadersMessages) {
    // The skin has only a "Main" element whose WallPaper names a missing picture, so none of the
    // lobby's required elements are present.
    testsupport::WriteText(dir / "thin.skn", "Element\n{\n    id = \"Main\"\n    width = 200\n"
                                             "    height = 100\n    WallPaper\n    {\n"
                                             "        image = \"nowhere.bmp\"\n    }\n}\n");
    // The "--data=" form is used here, where other tests pass the directory as a separate
    // argument.
    ToolRun run = runTool("--data=" + dir.path().string() + " render " +
                              (dir / "thin.skn").string() + " " + (dir / "thin.png").string(),
                          err);
    EXPECT_EQ(run.status, 1);
    const std::string text = testsupport::ReadText(err);
    EXPECT_NE(text.find("morvex-skin: Skin Error: missing <lobbychat> element.\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("morvex-skin: warning: picture nowhere.bmp cannot be loaded\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("morvex-skin: the skin " + (dir / "thin.skn").string() +
                        " lacks an element the lobby needs\n"),
              std::string::npos)
        << text;
    // On failure no output file is created.
    EXPECT_FALSE(std::filesystem::exists(dir / "thin.png"));
}

// Pictures go to standard output for "-", and through a link into its
// target, the link staying a link.
TEST_F(SkinTool, OutputToStandardOutputAndThroughLinks) {
    const std::string picture =
        (testsupport::DemoDir() / "lobby" / "skins" / "morvex" / "up.bmp").string();
    ASSERT_EQ(runTool("picture " + picture + " " + (dir / "up.png").string(), err).status, 0);
    // "-" sends the PNG to standard output, which must match byte for byte the file written
    // before, with nothing on standard error.
    ToolRun piped = runTool("picture " + picture + " -", err);
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out, testsupport::ReadText(dir / "up.png"));
    EXPECT_EQ(testsupport::ReadText(err), "");

    std::filesystem::create_directory(dir / "real");
    testsupport::WriteText(dir / "real" / "old.png", "old");
    // The link's relative target resolves against the link's own directory, dir/real/old.png.
    // Writing through it must replace the target's contents and leave the link a link.
    std::filesystem::create_symlink("real/old.png", dir / "link.png");
    ASSERT_EQ(runTool("picture " + picture + " " + (dir / "link.png").string(), err).status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.png"));
    EXPECT_EQ(testsupport::ReadText(dir / "real" / "old.png"), piped.out);
}

} // namespace
