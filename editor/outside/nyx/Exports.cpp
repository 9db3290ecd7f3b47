// The library's exported entries. Every entry of NYX_ENTRIES is declared
// here with its signature from the shared interface, so a definition that
// differs from it does not compile.
#include "Library.h"
#include "NyxApi.h"
#include "UnsupportedEntries.h"

#include <algorithm>
#include <cstring>

// NYX_EXPORT gives every entry C linkage, so its symbol keeps its plain name, and default
// visibility, so the symbol is exported even when the rest of the library is built with hidden
// visibility.
#define NYX_EXPORT extern "C" __attribute__((visibility("default")))
#define NYX_DECLARE(ret, name, params, args) NYX_EXPORT ret name params;
// X and T are both the declarer here, so the five text-layer entries are declared like the rest. C
// linkage forbids overloads, so a definition below with another return or parameter type is
// rejected instead of becoming a second function.
NYX_ENTRIES(NYX_DECLARE)
#undef NYX_DECLARE

using nyx::Library;

namespace {

// Every entry reaches the same function-local singleton, so state set by one entry (active screen,
// render source, constant colour) is what the next entry sees.
Library& Lib() {
    return Library::Get();
}

// Returns the object owned by the map's unique_ptr, or null for a handle the map lacks: a null,
// freed or pre-CleanUp handle. The pointer stays valid only until that map entry is erased.
template <typename Object, typename Handle, typename Map> Object* Find(Map& map, Handle handle) {
    auto found = map.find(handle);
    return found == map.end() ? nullptr : found->second.get();
}

// A rectangle given by position and size, which may reach beyond the 32-bit
// range.
nyx::Box SpanBox(int64_t x, int64_t y, int64_t w, int64_t h) {
    // Edges are computed in 64 bits and only then clamped. For example, x = INT32_MAX - 10 and w =
    // 100 give x + w = INT32_MAX + 90, which clamps to INT32_MAX instead of wrapping negative.
    auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return nyx::Box{clamp(x), clamp(y), clamp(x + w), clamp(y + h)};
}

} // namespace

// --- start and end -------------------------------------------------------

NYX_EXPORT int32_t nyx_InitHardware(void) {
    // Start fails only when FreeType cannot be initialised; a second call keeps the FreeType
    // instance it already has.
    return Lib().Start() ? 1 : 0;
}

NYX_EXPORT int32_t nyx_CleanUp(void) {
    // Drops every screen, texture, font and face. Handles issued later still differ from the
    // dropped ones, because the handle counter is not reset.
    Lib().CleanUp();
    return 1;
}

NYX_EXPORT int32_t nyx_ShotDown(void) {
    // Runs CleanUp, then releases FreeType and forgets the archive, so text entries fail until
    // nyx_InitHardware succeeds again.
    Lib().ShutDown();
    return 1;
}

NYX_EXPORT void* nyx_SetArchive(void* archive) {
    // Returns the archive that was set before, so a caller can restore it afterwards.
    return Lib().SetArchive(archive);
}

// --- screens --------------------------------------------------------------

NYX_EXPORT NyxScreen nyx_InitScreen(NyxHostWindow* window, int32_t, void*,
                                    const NyxScreenParams* params) {
    // The mode and reserved arguments are ignored. A null params yields a null handle. A screen
    // that is created becomes the active screen.
    return params ? Lib().CreateScreen(window, *params) : nullptr;
}

NYX_EXPORT int32_t nyx_SwitchActiveScreen(NyxScreen screen) {
    // An unknown handle leaves the active screen as it was.
    return Lib().SwitchScreen(screen) ? 1 : 0;
}

NYX_EXPORT int32_t nyx_DestroyActiveScreen(void) {
    // Answers 0 when no screen is active. After success no screen is active, and drawing fails
    // until nyx_SwitchActiveScreen picks another.
    return Lib().DestroyActiveScreen() ? 1 : 0;
}

// The buffer takes the area's size; drawing coordinates are relative to the
// area. The two depth values are accepted for 3D work, which we do not do.
NYX_EXPORT int32_t nyx_SetScreenDimensions(int32_t, int32_t, int32_t width, int32_t height, float,
                                           float) {
    // Pending text is put down first, on the frame as it is now, before that frame can be dropped
    // by the resize below.
    Lib().FlushText();
    nyx::Screen* screen = Lib().ActiveScreen();
    if (!screen || width <= 0 || height <= 0 || width > nyx::kMaxPictureSide ||
        height > nyx::kMaxPictureSide)
        return 0;
    nyx::Box old = screen->area;
    // Only the size is compared. A call with the old size keeps the buffer contents and any
    // borrowed picture.
    bool resized = old.right - old.left != width || old.bottom - old.top != height;
    // The borrowed picture gets its saved pixels back while borrowedOffset and the old size still
    // describe where the frame lies in it.
    if (resized)
        Lib().DropFrame(*screen);
    // Drawing coordinates are relative to the area, so only its size is
    // kept (an origin near the end of the 32-bit range cannot overflow).
    screen->area = nyx::Box{0, 0, width, height};
    if (resized)
        screen->buffer.assign(static_cast<size_t>(width) * height, 0xFF000000u);
    return 1;
}

NYX_EXPORT int32_t nyx_SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    nyx::Screen* screen = Lib().ActiveScreen();
    if (!screen)
        return 0;
    // Stored unchecked. It takes effect only while 2D clipping is on, and DrawClip intersects it
    // with the whole area, so edges outside the area just reach its border.
    screen->clip = nyx::Box{left, top, right, bottom};
    return 1;
}

NYX_EXPORT int32_t nyx_Set2dClippingMode(int32_t mode) {
    nyx::Screen* screen = Lib().ActiveScreen();
    if (!screen)
        return 0;
    // Any nonzero mode turns clipping on.
    screen->clipping = mode != 0;
    return 1;
}

NYX_EXPORT NyxRenderTarget nyx_SetRenderDest(NyxRenderTarget target) {
    // Only NYX_TARGET_OFFSCREEN and NYX_TARGET_NONE are accepted; any other value leaves the
    // target unchanged. The previous target is returned either way.
    return Lib().SetRenderTarget(target);
}

// Fills the whole render target; the clip rectangle does not apply.
NYX_EXPORT int32_t nyx_ClearBuffer(int32_t, uint32_t colour, uint32_t) {
    // Flags and depth are ignored. The clear is recorded and written before the next draw or
    // present, or dropped when a whole-screen picture replaces the frame.
    return Lib().Clear(colour) ? 1 : 0;
}

NYX_EXPORT int32_t nyx_OffscreenToFront(int32_t) {
    // FinishedScreen puts down pending text and any pending clear first. The entry answers 0 when
    // no screen is active or the host has no present callback.
    nyx::Screen* screen = Lib().FinishedScreen();
    if (!screen || !screen->host.present)
        return 0;
    // While the screen borrows a picture, the frame points into that picture and its stride is the
    // picture width. For example, an 800-wide screen on a 2048-wide picture is presented with
    // stride 2048, not 800.
    nyx::Target frame = Library::PixelsOf(*screen);
    screen->host.present(screen->host.context, frame.pixels, frame.width, frame.height,
                         frame.stride);
    return 1;
}

// --- bitmaps ---------------------------------------------------------------

NYX_EXPORT uint32_t nyx_SetConstantColor(uint32_t colour) {
    uint32_t previous = Lib().constantColour;
    // The previous colour is returned, so a caller can restore it.
    Lib().constantColour = colour;
    return previous;
}

NYX_EXPORT NyxTexture nyx_SetRenderSource(NyxTexture texture) {
    NyxTexture previous = Lib().renderSourceHandle;
    // A handle the texture map lacks clears both the source and its handle. The returned previous
    // handle is whatever was set before.
    Lib().renderSource = Find<nyx::Texture>(Lib().textures, texture);
    Lib().renderSourceHandle = Lib().renderSource ? texture : nullptr;
    return previous;
}

NYX_EXPORT int32_t nyx_DrawBitmapRect(int32_t srcX, int32_t srcY, int32_t dstX, int32_t dstY,
                                      int32_t width, int32_t height) {
    nyx::Texture* source = Lib().renderSource;
    if (!source)
        return 0;
    // What an opaque, untinted copy covers: the source rectangle within the
    // picture, moved to the destination and clipped. When that is the whole
    // screen, the screen shows the picture in place instead of a copy.
    nyx::Box covered{};
    // The in-place path is tried only for opaque, untinted sources. In every other case `covered`
    // stays all zeros, which cannot span a non-empty screen.
    if (source->mode == nyx::BlendMode::Opaque && Lib().constantColour == nyx::kNoTint) {
        int64_t left = std::max<int64_t>(srcX, 0), top = std::max<int64_t>(srcY, 0);
        // The source rectangle is cut to the picture. For example, srcX = -5 with width 100 on a
        // 64-wide picture gives left 0 and right 64.
        int64_t right = std::min<int64_t>(int64_t(srcX) + width, source->picture.width);
        int64_t bottom = std::min<int64_t>(int64_t(srcY) + height, source->picture.height);
        // The offset from source to destination coordinates, in 64 bits so that it cannot
        // overflow.
        int64_t dx = int64_t(dstX) - srcX, dy = int64_t(dstY) - srcY;
        auto clamp = [](int64_t v) {
            return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
        };
        // For example, srcX = 100, dstX = 0, width = 800 on a 1024-wide picture gives source
        // 100..900, dx = -100, and destination 0..800. That matches an 800-wide screen exactly.
        covered = nyx::Intersect(Lib().DrawClip(), nyx::Box{clamp(left + dx), clamp(top + dy),
                                                            clamp(right + dx), clamp(bottom + dy)});
    }
    nyx::Screen* screen = Lib().ActiveScreen();
    // CanDraw is checked first because it guarantees an active screen; `screen` is dereferenced
    // only after it. All four edges must reach the screen's area for the frame to be replaced.
    if (Lib().CanDraw() && covered.left <= 0 && covered.top <= 0 &&
        covered.right >= screen->area.right - screen->area.left &&
        covered.bottom >= screen->area.bottom - screen->area.top)
        return Lib().ShowPicture(source->picture, int64_t(srcX) - dstX, int64_t(srcY) - dstY) ? 1
                                                                                              : 0;
    // If any screen shows this picture in place, its frame moves into its own buffer now, so the
    // blit reads the picture's own pixels and not drawn-over ones.
    Lib().ReleasePicture(source->picture);
    nyx::Target target =
        Lib().DrawTargetFor(nyx::Intersect(Lib().DrawClip(), SpanBox(dstX, dstY, width, height)));
    if (!target.pixels)
        return 0;
    // Blit receives the draw clip as well, so pixels outside it stay untouched even though the
    // target covers the whole frame.
    nyx::Blit(target, Lib().DrawClip(), source->picture, srcX, srcY, dstX, dstY, width, height,
              source->mode, Lib().constantColour);
    return 1;
}

NYX_EXPORT int32_t nyx_StretchBitmapRect(int32_t srcX, int32_t srcY, int32_t dstX, int32_t dstY,
                                         int32_t srcWidth, int32_t srcHeight, int32_t dstWidth,
                                         int32_t dstHeight) {
    nyx::Texture* source = Lib().renderSource;
    // There is no in-place path for stretched copies. The source is always released and read as a
    // picture.
    if (!source || !Lib().CanDraw())
        return 0;
    Lib().ReleasePicture(source->picture);
    nyx::Target target = Lib().DrawTargetFor(
        nyx::Intersect(Lib().DrawClip(), SpanBox(dstX, dstY, dstWidth, dstHeight)));
    nyx::Stretch(target, Lib().DrawClip(), source->picture, srcX, srcY, srcWidth, srcHeight, dstX,
                 dstY, dstWidth, dstHeight, source->mode, Lib().constantColour);
    return 1;
}

// --- textures ----------------------------------------------------------------

NYX_EXPORT NyxTexture nyx_LoadMemoryTexture(const char* path, int32_t flags) {
    // Null on a null or empty path, a file that is unreadable or too large, or a failed decode. No
    // handle is used up in that case.
    auto texture = Lib().LoadTexture(path, flags);
    if (!texture)
        return nullptr;
    auto handle = Lib().NewHandle<NyxTexture>();
    Lib().textures[handle] = std::move(texture);
    return handle;
}

NYX_EXPORT int32_t nyx_GetTextureInfo(NyxTexture texture, NyxTextureInfo* info) {
    nyx::Texture* found = Find<nyx::Texture>(Lib().textures, texture);
    if (!found || !info)
        return 0;
    info->width = found->picture.width;
    info->height = found->picture.height;
    // The handle that was queried, so the caller can pass it on to nyx_SetRenderSource.
    info->source = texture;
    return 1;
}

NYX_EXPORT int32_t nyx_FreeTexture(NyxTexture texture) {
    nyx::Texture* found = Find<nyx::Texture>(Lib().textures, texture);
    if (!found)
        return 0;
    // Screens that show this picture in place take their frames into their own buffers before its
    // pixels are freed.
    Lib().ReleasePicture(found->picture);
    // A freed texture cannot stay the render source; later draws then answer 0 until a new source
    // is set.
    if (Lib().renderSource == found) {
        Lib().renderSource = nullptr;
        Lib().renderSourceHandle = nullptr;
    }
    Lib().textures.erase(texture);
    return 1;
}

// --- TrueType text -------------------------------------------------------------

NYX_EXPORT NyxFont nyx_CreateTrueTypeFont(const char* name, int32_t creation) {
    auto font = std::make_unique<nyx::TrueTypeFont>();
    // Without FreeType the font is refused. A font that fails to resolve is freed here by its
    // unique_ptr.
    if (!Lib().freetype || !nyx::ResolveFont(name, creation, *font))
        return nullptr;
    auto handle = Lib().NewHandle<NyxFont>();
    Lib().fonts[handle] = std::move(font);
    return handle;
}

NYX_EXPORT int32_t nyx_FreeTrueTypeFont(NyxFont font) {
    // map::erase returns how many entries it removed, so an unknown handle answers 0.
    return Lib().fonts.erase(font) ? 1 : 0;
}

NYX_EXPORT NyxFace nyx_CreateTrueTypeFontFace(NyxFont font, int32_t width, int32_t height,
                                              int32_t flags) {
    nyx::TrueTypeFont* found = Find<nyx::TrueTypeFont>(Lib().fonts, font);
    if (!found)
        return nullptr;
    // A null face leaves no map entry and uses no handle.
    auto face = nyx::TrueTypeFace::Create(Lib().freetype, *found, width, height, flags);
    if (!face)
        return nullptr;
    auto handle = Lib().NewHandle<NyxFace>();
    Lib().faces[handle] = std::move(face);
    return handle;
}

NYX_EXPORT int32_t nyx_FreeTrueTypeFontFace(NyxFace face) {
    // FreeFace first puts down pending text in this face, then drops its cached pictures.
    return Lib().FreeFace(face) ? 1 : 0;
}

// y is the baseline. With draw 0 the extent is measured into `extent` and
// nothing is drawn; with draw 1 the text is drawn in the constant colour.
NYX_EXPORT int32_t nyx_DrawTrueTypeTextUnicode(NyxFace face, int32_t x, int32_t y,
                                               const char16_t* text, NyxRect* extent,
                                               int32_t draw) {
    nyx::TrueTypeFace* found = Find<nyx::TrueTypeFace>(Lib().faces, face);
    if (!found || !text)
        return 0;
    // The extent is measured whenever `extent` is given, whatever `draw` says, and also when
    // drawing later fails.
    if (extent) {
        nyx::Box box = found->Measure(text, x, y);
        *extent = NyxRect{box.left, box.top, box.right, box.bottom};
    }
    // With the text cache on, DrawText queues the draw and returns true. The text reaches the
    // pixels at the next flush.
    if (draw && !Lib().DrawText(face, text, x, y, Lib().DrawClip()))
        return 0;
    return 1;
}

NYX_EXPORT int32_t nyx_ClipTrueTypeTextUnicode(NyxFace face, int32_t x, int32_t y,
                                               const char16_t* text, const NyxRect* clip,
                                               int32_t draw) {
    nyx::TrueTypeFace* found = Find<nyx::TrueTypeFace>(Lib().faces, face);
    // Unlike nyx_DrawTrueTypeTextUnicode, this answers 0 without a drawable target even when draw
    // is 0. It also answers 1 after a draw whatever DrawText returns.
    if (!found || !text || !clip || !Lib().CanDraw())
        return 0;
    if (draw)
        Lib().DrawText(face, text, x, y,
                       nyx::Intersect(Lib().DrawClip(),
                                      nyx::Box{clip->left, clip->top, clip->right, clip->bottom}));
    return 1;
}

// --- the text layer --------------------------------------------------------------
// The editor's binding implements these five itself on top of the TrueType
// entries; the library only exports the names.

NYX_EXPORT int32_t nyx_SetFont(NyxFace) {
    // NYX_UNSUPPORTED is 0, the same value the other entries use for failure.
    return NYX_UNSUPPORTED;
}
NYX_EXPORT int32_t nyx_SetTextMode(int32_t) {
    return NYX_UNSUPPORTED;
}
NYX_EXPORT int32_t nyx_DrawText(int32_t, int32_t, const char*) {
    return NYX_UNSUPPORTED;
}
NYX_EXPORT int32_t nyx_DrawText_Rect(int32_t, int32_t, const NyxRect*, const char*) {
    return NYX_UNSUPPORTED;
}
NYX_EXPORT int32_t nyx_StrLen(const char*) {
    return NYX_UNSUPPORTED;
}

// --- everything else ---------------------------------------------------------------

#define NYX_DEFINE_UNSUPPORTED(name)                                                               \
    NYX_EXPORT int32_t name(void) {                                                                \
        return NYX_UNSUPPORTED;                                                                    \
    }
// Gives every entry named by NYX_UNSUPPORTED_ENTRIES a body that takes no arguments and answers
// NYX_UNSUPPORTED. Because each name was declared above from NYX_ENTRIES, a listed name whose
// entry has parameters fails to compile.
NYX_UNSUPPORTED_ENTRIES(NYX_DEFINE_UNSUPPORTED)
#undef NYX_DEFINE_UNSUPPORTED
