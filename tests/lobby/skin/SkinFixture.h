/*
 * Test scaffolding for skin tests. RecordingHost stands in for the window: it records each
 * dispatched event, sound, tooltip call and applied region, and answers text, tick and coordinate
 * queries with fixed, predictable values. bmpFile and writeBmp build BMP files byte by byte, and
 * pixel15 turns a colour into the page's 15-bit form. SkinTest wires a Skin to that host and to a
 * 640x480 page with a MonoTextDrawer, and sends logging into a temporary directory. Tests call
 * load() to write and parse a script, then drive the mouse through move() and click() and inspect
 * pixels, host records and log lines.
 */
#pragma once

#include "TempDir.h"
#include "TestData.h"
#include "gfx/CNUVWinGPage.h"
#include "gfx/MonoTextDrawer.h"
#include "log/Log.h"
#include "skin/Skin.h"
#include "skin/SkinHost.h"
#include "skin/WindowRegion.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// A window that records what the skin asked of it.
class RecordingHost : public SkinHost {
public:
    std::vector<ElementEvent> events;
    std::vector<std::string> sounds;
    std::vector<std::string> calls; // tooltip and window calls, in order
    // Returned by tickCount; tests can assign it to move the skin's clock.
    std::uint32_t now = 1000;
    int clientWidth = 0, clientHeight = 0;
    int regionsApplied = 0;
    std::vector<WindowRegion::Rect> appliedRegion;
    std::string tooltipFont;
    int tooltipFontSize = 0;
    std::uint32_t tooltipColor = 0;

    void dispatch(const ElementEvent& event) override { events.push_back(event); }
    // Wraps the key in angle brackets so a test can see which key was looked up, e.g. "title"
    // gives "<title>".
    std::string text(const std::string& key) override { return "<" + key + ">"; }
    std::uint32_t tickCount() override { return now; }
    void playSound(const std::string& path) override { sounds.push_back(path); }
    void setClientSize(int w, int h) override {
        clientWidth = w;
        clientHeight = h;
    }
    void applyRegion(const WindowRegion* region) override {
        ++regionsApplied;
        // A null region records an empty list, but regionsApplied still counts the call.
        appliedRegion = region ? region->rects() : std::vector<WindowRegion::Rect>{};
    }
    // A fixed offset makes the conversion visible in the recorded move calls: client (10,20)
    // becomes screen (110,70).
    void clientToScreen(int& x, int& y) override {
        x += 100;
        y += 50;
    }
    void createTooltip() override { calls.push_back("create"); }
    void setTooltipFont(const std::string& face, int height) override {
        tooltipFont = face;
        tooltipFontSize = height;
    }
    void setTooltipColor(std::uint32_t colorRef) override { tooltipColor = colorRef; }
    void setTooltipText(const std::string& text) override { calls.push_back("text " + text); }
    void tooltipTextExtent(const std::string& text, int& w, int& h) override {
        w = static_cast<int>(text.size()) * 6;
        h = 12;
    }
    void moveTooltip(int x, int y) override {
        calls.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    }
    void resizeTooltip(int w, int h) override {
        calls.push_back("size " + std::to_string(w) + "," + std::to_string(h));
    }
    void showTooltip() override { calls.push_back("show"); }
    void hideTooltip() override { calls.push_back("hide"); }

    std::vector<int> kinds() const {
        std::vector<int> out;
        for (const ElementEvent& e : events)
            out.push_back(e.kind);
        return out;
    }
};

// An uncompressed BMP of `bits` per pixel with room for `paletteBytes` of
// colour table and its rows (bottom-up), all zero after the headers.
inline std::vector<std::uint8_t> bmpFile(int width, int height, int bits,
                                         std::size_t paletteBytes = 0) {
    // Rows are padded to a multiple of 4 bytes: width 5 at 24 bits is 15 bytes, and (15 + 3) & ~3
    // gives 16.
    std::size_t stride = (std::size_t(width) * bits / 8 + 3) & ~std::size_t{3};
    // Pixel data starts after the 14-byte file header, the 40-byte info header and the colour
    // table.
    std::size_t pixels = 54 + paletteBytes;
    std::vector<std::uint8_t> bytes(pixels + stride * height, 0);
    auto put32 = [&bytes](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = std::uint8_t(v >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    // Offset 2 holds the file size, 10 the pixel data offset, and 14 the info header size;
    // compression at 30 stays zero, which means uncompressed.
    put32(2, std::uint32_t(bytes.size()));
    put32(10, std::uint32_t(pixels));
    put32(14, 40);
    put32(18, std::uint32_t(width));
    // A positive height marks the rows as stored bottom-up.
    put32(22, std::uint32_t(height));
    bytes[26] = 1;
    bytes[28] = std::uint8_t(bits);
    return bytes;
}

// A 24-bit BMP of one colour (0xRRGGBB), stored bottom-up.
inline void writeBmp(const std::filesystem::path& file, int width, int height, std::uint32_t rgb) {
    // Must match the stride bmpFile computed for 24 bits, or the pixels would land in the padding.
    int stride = (width * 3 + 3) & ~3;
    std::vector<std::uint8_t> bytes = bmpFile(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Every row gets the same colour, so the bottom-up row order does not matter here.
            std::size_t at = 54 + std::size_t(y) * stride + std::size_t(x) * 3;
            // BMP stores blue, green, red: 0x123456 is written as 0x56, 0x34, 0x12.
            bytes[at] = std::uint8_t(rgb);
            bytes[at + 1] = std::uint8_t(rgb >> 8);
            bytes[at + 2] = std::uint8_t(rgb >> 16);
        }
    testsupport::WriteBytes(file, bytes);
}

// 15-bit pixel of a 0xRRGGBB colour, as the page stores it.
inline std::uint32_t pixel15(std::uint32_t rgb) {
    // Keeps the top 5 bits of each channel in 5-5-5 order; 0x00FF00 gives 31 << 5 = 992.
    return ((rgb >> 19) & 0x1F) << 10 | ((rgb >> 11) & 0x1F) << 5 | ((rgb >> 3) & 0x1F);
}

// A skin in a folder of its own, a 15-bit page with the headless text
// drawer (characters are boxes of height / 2 by height), and a log in the
// same folder.
class SkinTest : public ::testing::Test {
protected:
    // Members are built in declaration order (dir, host, page, skin), so host exists before skin
    // takes it. The page must be created and given its text drawer before its DC goes to the skin.
    SkinTest() : skin(host) {
        SetLogDirectory(dir.path());
        std::filesystem::create_directories(skinFolder());
        page.Create(nullptr, 640, 480, 16);
        page.SetTextDrawer(std::make_unique<MonoTextDrawer>(page));
        skin.setTextDrawer(page.GetDC());
    }

    // Writes the script as skins/t/t.skn (with the named test pictures
    // beside it) and loads it.
    bool load(const std::string& script, const std::vector<std::string>& pictures = {}) {
        // overwrite_existing lets a test call load more than once with the same pictures.
        std::filesystem::path folder = skinFolder();
        for (const std::string& name : pictures)
            std::filesystem::copy_file(testsupport::TestDataDir() / "lobby" / "skin" / name,
                                       folder / name,
                                       std::filesystem::copy_options::overwrite_existing);
        testsupport::WriteText(folder / "t.skn", script);
        return skin.loadSkinFile((folder / "t.skn").string());
    }
    std::filesystem::path skinFolder() const { return dir / "skins" / "t"; }

    // Returns an empty string when no log file exists.
    std::string logText() const {
        std::filesystem::path file = dir / "log.txt";
        return std::filesystem::exists(file) ? testsupport::ReadText(file) : std::string();
    }
    // The log's messages without their time stamps.
    std::vector<std::string> logLines() const {
        std::vector<std::string> out;
        std::string text = logText();
        std::size_t start = 0;
        // Splits on CRLF; a trailing CRLF adds no empty line, because start then reaches the end.
        // Everything up to the first "] " is dropped, so "[t] Skin Error" becomes "Skin Error".
        while (start < text.size()) {
            std::size_t end = text.find("\r\n", start);
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(start, end - start);
            std::size_t stamp = line.find("] ");
            out.push_back(stamp == std::string::npos ? line : line.substr(stamp + 2));
            start = end + 2;
        }
        return out;
    }

    // Returns what hitTest returns. buttons is a mask such as MouseInput::LeftButton, so click is
    // a press followed by a release at the same point.
    bool move(int x, int y, std::uint32_t buttons = 0, int wheel = 0) {
        return skin.hitTest(x, y, buttons, wheel);
    }
    void click(int x, int y) {
        move(x, y, MouseInput::LeftButton);
        move(x, y, 0);
    }
    // The raw page pixel; compare it with pixel15 of the expected colour.
    std::uint32_t at(int x, int y) const { return page.getPixel(x, y); }

    testsupport::TempDir dir;
    RecordingHost host;
    CNUVWinGPage page;
    Skin skin;
};
