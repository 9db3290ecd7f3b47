/*
 * Implements the render and town-picture commands, which draw a frame offscreen through the
 * graphics library and write it as a PNG file. Each command first reads and checks its options,
 * and bad ones exit with status 2. It then checks that the data folder holds the parts it needs
 * and loads its input. After that it starts OffscreenGraphics, creates a screen of the chosen
 * size, draws into it and hands the finished frame to WriteFrame. Textures loaded for a frame are
 * freed before encoding, both on success and on each failure that follows their loading.
 */
#include "RenderCommands.h"

#include "CTessaroDoc.h"
#include "DataFolder.h"
#include "MapFrame.h"
#include "MapScroll.h"
#include "NyxBinding.h"
#include "OffscreenGraphics.h"
#include "PngFile.h"
#include "StderrPrompter.h"

#include <climits>
#include <cstdio>
#include <optional>
#include <string>

const char* const kRenderHelp =
    R"(Usage: tessaro-cli render FILE OUT.png [--size WxH] [--scroll X,Y]
                          [--hover SLOT] [--pick SLOT]

Loads FILE (.tsd or .gmf, as info does), starts the graphics library the way
the editor does (gl.cfg and game.ini, the library, the game archive, the
town tables, the six fonts of scripts/ttffonts.ini) and writes the frame the
map view would show as a PNG file.
  --size WxH     the view's size in pixels (default 1024x768, at most 8192)
  --scroll X,Y   the map pixel at the view's top-left corner (default 0,0);
                 kept inside the map as the view keeps it
  --hover SLOT   the slot under the mouse (0..39; default none)
  --pick SLOT    the slot whose panel is open (0..39; default none)
)";

const char* const kTownPictureHelp =
    R"(Usage: tessaro-cli town-picture INDEX OUT.png [--size WxH]

Writes the town picture view's frame for picture INDEX of
scripts/StadtBild.ini as a PNG file: the picture stretched over the view.
  --size WxH     the view's size (default: the picture's own size)
)";

namespace {

// A number within the range of int.
std::optional<int> Integer(std::string_view text) {
    // A value outside the range of int is refused rather than narrowed.
    const std::optional<long> value = ParseNumber(text);
    if (!value || *value < INT_MIN || *value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(*value);
}

// "AxB" or "A,B" into two integers.
std::optional<std::pair<int, int>> Pair(const std::string& text, char separator) {
    // Splits at the first separator. A missing separator, or either half failing to parse, gives
    // no pair.
    auto split = text.find(separator);
    if (split == std::string::npos)
        return std::nullopt;
    auto first = Integer(std::string_view(text).substr(0, split));
    auto second = Integer(std::string_view(text).substr(split + 1));
    if (!first || !second)
        return std::nullopt;
    return std::make_pair(*first, *second);
}

// Looks up a flag that was given with a value, returning nullptr when it is absent. The pointer
// refers into c.args.
const std::string* Value(const CommandContext& c, const char* flag) {
    auto found = c.args.values.find(flag);
    return found == c.args.values.end() ? nullptr : &found->second;
}

// --size; false (after the usage message) when given but wrong.
bool ReadSize(const CommandContext& c, int& width, int& height) {
    // An absent --size leaves width and height as the caller set them, which is how each command
    // keeps its own default.
    const std::string* text = Value(c, "--size");
    if (!text)
        return true;
    auto size = Pair(*text, 'x');
    // Both sides must lie in 1..8192. For example, "1024x768" passes, while "0x768" and "9000x10"
    // print the usage line and the caller exits with status 2.
    if (!size || size->first < 1 || size->second < 1 || size->first > 8192 || size->second > 8192) {
        Usage("--size must be WxH with both from 1 to 8192");
        return false;
    }
    width = size->first;
    height = size->second;
    return true;
}

bool ReadSlot(const CommandContext& c, const char* flag, int& slot) {
    const std::string* text = Value(c, flag);
    if (!text)
        return true;
    auto value = Integer(*text);
    // Only slots 0 through kMaxTowns - 1 are accepted; anything else prints the usage line and
    // returns false.
    if (!value || *value < 0 || *value >= kMaxTowns) {
        Usage(std::string(flag) + " must be a slot from 0 to 39");
        return false;
    }
    slot = *value;
    return true;
}

// The finished frame as the command's PNG output.
int WriteFrame(const CommandContext& c, OffscreenGraphics& graphics) {
    const std::vector<std::uint8_t> png =
        EncodePng(graphics.Frame(), graphics.FrameWidth(), graphics.FrameHeight());
    if (png.empty())
        return Fail("the frame cannot be encoded as PNG");
    // Output index 1 is the second name on the command line, the PNG file that follows the input.
    return WriteOutput(c, 1, png);
}

} // namespace

int RenderCommand(const CommandContext& c) {
    // The default view is 1024x768, as the help text states.
    int width = 1024, height = 768;
    MapViewState view;
    // All options are read before any data is touched, so a bad option fails with status 2 before
    // the map or the graphics library is loaded.
    if (!ReadSize(c, width, height) || !ReadSlot(c, "--hover", view.hovered) ||
        !ReadSlot(c, "--pick", view.picked))
        return kExitUsage;
    if (const std::string* text = Value(c, "--scroll")) {
        auto scroll = Pair(*text, ',');
        if (!scroll || scroll->first < 0 || scroll->second < 0)
            return Usage("--scroll must be X,Y with both 0 or more");
        // No status panel floats over a rendered frame.
        MapScroll clamped{scroll->first, scroll->second};
        // Clamping needs the view's final size, which is why --size is read before --scroll.
        clamped.Clamp(width, height, 0);
        view.scrollX = clamped.x;
        view.scrollY = clamped.y;
    }
    // Rendering needs the archive and the town tables but not the string table, so a missing
    // strings.dat does not stop a render.
    if (const std::string missing = c.data.Missing(DataFolder::kArchive | DataFolder::kTowns);
        !missing.empty())
        return Fail(missing);
    // The document reports through the prompter, so any message raised while loading reaches
    // standard error as one line.
    CTessaroDoc doc(c.prompter);
    if (const int status = OpenMap(doc, c.File(0)); status != kExitOk)
        return status;

    std::string reason;
    // The library is started only after the map has loaded, so a map that fails to load never
    // starts it.
    auto graphics = OffscreenGraphics::Start(reason, &c.prompter, c.data.Path());
    if (!graphics)
        return Fail(reason);
    NyxScreen screen = graphics->CreateScreen(width, height);
    if (!screen)
        return Fail("the graphics library cannot make a screen of that size");
    MapTextures textures = LoadMapTextures();
    // Draws with the town records that were read when the data folder was opened.
    DrawMapFrame(screen, width, height, doc, c.data.Records(), textures, view);
    FreeMapTextures(textures);
    return WriteFrame(c, *graphics);
}

int TownPictureCommand(const CommandContext& c) {
    // The first command-line name is the picture number rather than a file, so it is parsed as an
    // int here.
    auto index = Integer(c.args.files[0]);
    if (!index || *index < 0)
        return Usage("town-picture: INDEX must be a picture number");
    // Zero means no size was given. ReadSize only ever stores values of 1 or more, so a zero here
    // later selects the picture's own size.
    int width = 0, height = 0;
    if (!ReadSize(c, width, height))
        return kExitUsage;
    if (const std::string missing = c.data.Missing(DataFolder::kArchive); !missing.empty())
        return Fail(missing);
    TownPictureList pictures = TownPictureList::Read();
    // An index at or past the table's count fails with status 1 and names the count. For example,
    // index 12 in a table of 10 reports "there is no picture 12 (the table has 10)".
    if (*index >= pictures.Count())
        return Fail("town-picture: there is no picture " + std::to_string(*index) +
                    " (the table has " + std::to_string(pictures.Count()) + ")");
    std::string reason;
    auto graphics = OffscreenGraphics::Start(reason, &c.prompter, c.data.Path());
    if (!graphics)
        return Fail(reason);
    std::vector<NyxTexture> textures = LoadTownPictureTextures(pictures);
    NyxTexture picture = textures[static_cast<size_t>(*index)];
    NyxTextureInfo info{0, 0, nullptr};
    // A picture slot may have no texture, or the library may not report its size. Either way,
    // every loaded texture is freed before the command fails.
    if (!picture || !nyx_GetTextureInfo(picture, &info)) {
        FreeTownPictureTextures(textures);
        return Fail("town-picture: picture " + std::to_string(*index) + " has no image");
    }
    // Without --size the screen takes the texture's own dimensions, so the picture is drawn at its
    // own size.
    if (width == 0) {
        width = info.width;
        height = info.height;
    }
    NyxScreen screen = graphics->CreateScreen(width, height);
    if (!screen) {
        FreeTownPictureTextures(textures);
        return Fail("the graphics library cannot make a screen of that size");
    }
    // The view size is passed as both the screen size and the picture's target size, so the
    // picture is stretched over the whole screen.
    DrawTownPictureFrame(screen, width, height, width, height, picture);
    FreeTownPictureTextures(textures);
    return WriteFrame(c, *graphics);
}
