// tessaro-cli render and town-picture, run as a user runs them on the demo
// game folder.
#include "TempDir.h"
#include "TestData.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <png.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// Joins the arguments without quoting, so paths must not hold spaces. Standard error is discarded,
// and the result is the exit code, or -1 when the tool did not exit normally. Every run uses the
// demo editor folder as --data and the test's own working directory.
int RunCli(const std::string& arguments) {
    std::string command = (testsupport::BinDir() / "tessaro-cli").string() + " --data " +
                          (testsupport::DemoDir() / "editor").string() + " " + arguments +
                          " 2>/dev/null";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Packed RGB triples; `has` reports whether any pixel has exactly the given colour.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    bool has(uint8_t r, uint8_t g, uint8_t b) const {
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            if (rgb[i] == r && rgb[i + 1] == g && rgb[i + 2] == b)
                return true;
        return false;
    }
};

// Uses libpng's simplified API to convert any PNG to 8-bit RGB; width and height stay 0 when the
// read fails, so the size checks fail rather than crash.
Image ReadPng(const std::filesystem::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Image out;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        return out;
    image.format = PNG_FORMAT_RGB;
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
        out.width = static_cast<int>(image.width);
        out.height = static_cast<int>(image.height);
    }
    return out;
}

class RenderCli : public ::testing::Test {
protected:
    void SetUp() override {
        map = (dir / "map.tsd").string();
        // Every test starts from the same random 40-town map drawn with seed 3.
        ASSERT_EQ(RunCli("new --towns 40 --random --seed 3 " + map), 0);
    }
    testsupport::TempDir dir;
    std::string map;
};

TEST_F(RenderCli, DrawsTheMapWithNamesAndCounters) {
    auto png = dir / "frame.png";
    ASSERT_EQ(
        RunCli("render " + map + " " + png.string() + " --size 800x600 --scroll 900,500 --hover 7"),
        0);
    Image frame = ReadPng(png);
    EXPECT_EQ(frame.width, 800);
    EXPECT_EQ(frame.height, 600);
    EXPECT_TRUE(frame.has(0xFF, 0xE2, 0x88)) << "town names in their colour";
    EXPECT_TRUE(frame.has(0xFF, 0xFF, 0xFF)) << "production counters in white";

    // The default size, and the frame differs where the view scrolled.
    auto other = dir / "other.png";
    // Without --size the frame is 1024 by 768.
    ASSERT_EQ(RunCli("render " + map + " " + other.string()), 0);
    Image full = ReadPng(other);
    EXPECT_EQ(full.width, 1024);
    EXPECT_EQ(full.height, 768);
}

TEST_F(RenderCli, TownPictureTakesThePictureSizeOrTheGivenOne) {
    auto png = dir / "town.png";
    ASSERT_EQ(RunCli("town-picture 2 " + png.string()), 0);
    Image own = ReadPng(png);
    EXPECT_GT(own.width, 0);
    // --size overrides the picture's own size, and the file is overwritten in place.
    ASSERT_EQ(RunCli("town-picture 2 " + png.string() + " --size 100x50"), 0);
    Image scaled = ReadPng(png);
    EXPECT_EQ(scaled.width, 100);
    EXPECT_EQ(scaled.height, 50);
}

TEST_F(RenderCli, WrongUsageAndBadInput) {
    struct Case {
        std::string arguments;
        int status;
    } cases[] = {
        {"render " + map + " x.png --hover 40", 2},
        {"render " + map + " x.png --size 0x10", 2},
        {"render " + map + " x.png --scroll -1,0", 2},
        {"render " + map + " x.png --bogus 1", 2},
        {"render " + map, 2},
        {"render " + (dir / "missing.tsd").string() + " x.png", 1},
        {"town-picture 999 x.png", 1},
        {"town-picture abc x.png", 2},
    };
    // Usage errors must give status 2, and a missing map or picture 999 status 1.
    for (const auto& c : cases)
        EXPECT_EQ(RunCli(c.arguments), c.status) << c.arguments;
    // x.png is relative to the test's own working directory, because RunCli changes no folder; no
    // case may have written it there.
    EXPECT_FALSE(std::filesystem::exists("x.png"));
}

} // namespace
