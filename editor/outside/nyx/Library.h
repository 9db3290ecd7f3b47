#pragma once

#include "NyxApi.h"
#include "Picture.h"
#include "Raster.h"
#include "TextPicture.h"
#include "TrueType.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct FT_LibraryRec_;

namespace nyx {

// A texture: a decoded picture and how it is put down.
struct Texture {
    Picture picture;
    BlendMode mode = BlendMode::Opaque;
};

// A screen: a host window and the off-screen buffer drawn for it.
struct Screen {
    NyxScreen handle = nullptr;
    NyxHostWindow host{};
    Box area; // drawing area; the buffer has its size
    Box clip; // clip rectangle, used while 2D clipping is on
    bool clipping = false;
    std::vector<uint32_t> buffer;
    // A clear not yet written: it is put down before the next draw, or
    // dropped when that draw covers the whole buffer opaquely.
    bool clearPending = false;
    uint32_t clearColour = 0;

    // While an opaque, untinted copy of a picture covers the whole screen
    // (the map under the editor's frame), the frame lives in that picture's
    // own pixels rather than in a copy of them: later draws go there, each
    // after the pixels it changes were saved, and the saved pixels go back
    // before the picture is read, freed or shown anew. The buffer keeps its
    // size for when the frame has to move into it.
    Picture* borrowed = nullptr;
    size_t borrowedOffset = 0; // of the screen's top-left pixel in the picture
    std::vector<Box> savedBoxes;
    std::vector<uint32_t> savedPixels; // the boxes' pixels, one after another
};

// Everything the library holds between nyx_InitHardware and nyx_ShotDown.
// The editor calls the library from one thread only.
class Library {
public:
    static Library& Get();

    bool Start();
    void CleanUp();
    void ShutDown();

    void* SetArchive(void* archive);
    std::unique_ptr<Texture> LoadTexture(const char* path, int32_t flags);

    NyxScreen CreateScreen(const NyxHostWindow* host, const NyxScreenParams& params);
    bool SwitchScreen(NyxScreen screen);
    bool DestroyActiveScreen();
    Screen* ActiveScreen();

    // Drawing goes to the active screen's pixels while the render target is
    // the off-screen buffer; the targets are empty otherwise.
    NyxRenderTarget SetRenderTarget(NyxRenderTarget target);
    // For a draw that changes pixels inside `area` only.
    nyx::Target DrawTargetFor(const Box& area);
    // Shows the picture on the whole active screen, its pixel (x, y) at the
    // screen's top-left corner: what an opaque, untinted draw that covers
    // the screen would leave, without copying it.
    bool ShowPicture(Picture& picture, int64_t x, int64_t y);
    // Before a picture is read or freed: every screen that shows it in
    // place takes its frame into its own buffer.
    void ReleasePicture(const Picture& picture);
    // A screen's frame moves into its own buffer.
    void OwnFrame(Screen& screen);
    // A screen's frame is dropped (before it is resized).
    void DropFrame(Screen& screen);
    // Where a screen's frame is now.
    static nyx::Target PixelsOf(Screen& screen);
    // Whether draws land anywhere now (DrawTargetFor() would not be empty).
    bool CanDraw() const { return m_target == NYX_TARGET_OFFSCREEN && m_active; }
    Box DrawClip();
    // Clears the render target (lazily, see Screen::clearPending).
    bool Clear(uint32_t colour);
    // The active screen's pixels with every pending clear and text written.
    Screen* FinishedScreen();

    // Draws a text on the active screen's buffer, clipped. Consecutive
    // draws of the same text in the same face and clip (an outlined name)
    // are held back and put down together as one composed picture from the
    // text cache, before anything else touches a buffer.
    bool DrawText(NyxFace face, const char16_t* text, int32_t x, int32_t y, const Box& clip);
    // Puts down the texts held back. Everything that reads or writes a
    // buffer, or frees what they use, calls it first.
    void FlushText();
    // Frees a face, and its pictures in the text cache.
    bool FreeFace(NyxFace face);

    // A handle never seen before. Handles are serial numbers, not
    // addresses, so a stale handle (freed, or from before nyx_CleanUp)
    // never names an object made later at the same address.
    template <typename Handle> Handle NewHandle() {
        return reinterpret_cast<Handle>(static_cast<uintptr_t>(++m_lastHandle));
    }

    uint32_t constantColour = 0xFFFFFFFFu;
    Texture* renderSource = nullptr;
    NyxTexture renderSourceHandle = nullptr;

    std::map<NyxTexture, std::unique_ptr<Texture>> textures;
    std::map<NyxFont, std::unique_ptr<TrueTypeFont>> fonts;
    std::map<NyxFace, std::unique_ptr<TrueTypeFace>> faces;
    FT_LibraryRec_* freetype = nullptr;

private:
    // Draws of one text waiting to be put down together.
    struct PendingText {
        Screen* screen = nullptr;
        NyxFace face = nullptr;
        std::u16string text;
        Box clip;
        int32_t x = 0, y = 0; // the first draw's pen
        std::vector<TextLayer> layers;
    };

    std::map<NyxScreen, std::unique_ptr<Screen>> m_screens;
    PendingText m_text;
    // NYX_TEXT_CACHE=0 in the environment draws every text glyph by glyph
    // at once, for comparing the two.
    bool m_textCache = true;
    TextPictureCache m_textPictures{8u << 20};
    Screen* m_active = nullptr;
    NyxRenderTarget m_target = NYX_TARGET_NONE;
    void* m_archive = nullptr;
    uint64_t m_lastHandle = 0;
};

} // namespace nyx
