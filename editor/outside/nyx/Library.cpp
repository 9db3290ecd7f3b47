/*
 * Holds the single library state behind the exported entries: textures read from the archive or
 * disk and prepared for a blend mode, screens with off-screen buffers, fonts, faces and a run of
 * held-back text. Every path that reads or writes pixels first calls FlushText, so held-back text
 * lands in call order. A screen's frame is either its own buffer or borrowed pixels inside a
 * picture. Before a borrowed frame is drawn on, the pixels about to change are saved; GiveBack
 * restores them, and OwnFrame first copies the frame into the buffer. Clears are recorded in
 * clearPending and written only when a draw or present needs the pixels.
 */
#include "Library.h"

#include "Archiver.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ft2build.h>
#include <iterator>
#include FT_FREETYPE_H

namespace nyx {
namespace {

// Files larger than this are not pictures the library could show.
constexpr int64_t kMaxTextureFile = 64LL * 1024 * 1024;

// An empty vector means failure, which sends LoadTexture on to the disk. The file is read only
// when its length is above zero and within the limit, and a short read discards everything.
std::vector<uint8_t> ReadFromArchive(void* archive, const char* path) {
    std::vector<uint8_t> bytes;
    ArcFile file = arc_CreateFile(static_cast<ArcContainer>(archive), path);
    if (!file)
        return bytes;
    int64_t length = arc_FileLength(file);
    if (length > 0 && length <= kMaxTextureFile) {
        bytes.resize(static_cast<size_t>(length));
        if (arc_Read(file, bytes.data(), length) != length)
            bytes.clear();
    }
    arc_ReleaseFile(file);
    return bytes;
}

std::vector<uint8_t> ReadFromDisk(const char* path) {
    // Opening at the end makes tellg report the file size, which is checked against the limit
    // before anything is read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in || in.tellg() > kMaxTextureFile)
        return {};
    in.seekg(0);
    // The pair of stream iterators reads every remaining byte into the vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Load flags: 0 draws the picture opaque; 3 blends it by its own alpha
// channel (a picture without one is drawn opaque); 32 leaves out the pure
// magenta pixels (0xFF00FF), the colour key of the game's icons.
constexpr int32_t kFlagAlpha = 3;
constexpr int32_t kFlagColourKey = 32;
// Only the low 24 bits are compared, so a keyed pixel matches whatever its alpha is.
constexpr uint32_t kColourKey = 0x00FF00FFu;

// Draws of one text join the run in progress up to this many, and only
// this close to its first draw (an outline is a pixel or two around it).
constexpr size_t kMaxTextLayers = 8;
constexpr int32_t kMaxTextLayerOffset = 64;

// The colour key takes precedence: flags 35 (32 | 3) key out magenta and ignore alpha. A flag 1
// fails the (flags & 3) == 3 test and gives an opaque texture.
void Prepare(Texture& texture, int32_t flags) {
    auto& pixels = texture.picture.pixels;
    if ((flags & kFlagColourKey) != 0) {
        for (auto& pixel : pixels)
            pixel = (pixel & 0x00FFFFFFu) == kColourKey ? 0 : (pixel | 0xFF000000u);
        texture.mode = BlendMode::KeyedOut;
    } else if ((flags & kFlagAlpha) == kFlagAlpha && texture.picture.hasAlpha) {
        texture.mode = BlendMode::Alpha;
    } else {
        for (auto& pixel : pixels)
            pixel |= 0xFF000000u;
        texture.mode = BlendMode::Opaque;
    }
}

void WritePendingClear(Screen& screen) {
    if (!screen.clearPending)
        return;
    std::fill(screen.buffer.begin(), screen.buffer.end(), screen.clearColour);
    screen.clearPending = false;
}

// Copies a box of rows between a frame and a saved block that holds the
// box's pixels row after row.
void SaveRows(const Target& frame, const Box& box, uint32_t* saved) {
    // Saved rows are packed with no padding, each width * 4 bytes, so the block for a box holds
    // exactly PixelCount(box) pixels.
    size_t width = size_t(box.right - box.left);
    for (int32_t y = box.top; y < box.bottom; ++y, saved += width)
        std::memcpy(saved, frame.pixels + size_t(y) * frame.stride + box.left, width * 4);
}

void RestoreRows(const Target& frame, const Box& box, const uint32_t* saved) {
    size_t width = size_t(box.right - box.left);
    for (int32_t y = box.top; y < box.bottom; ++y, saved += width)
        std::memcpy(frame.pixels + size_t(y) * frame.stride + box.left, saved, width * 4);
}

size_t PixelCount(const Box& box) {
    return size_t(box.right - box.left) * size_t(box.bottom - box.top);
}

// The picture a screen shows in place gets its own pixels back; the frame
// is dropped.
void GiveBack(Screen& screen) {
    if (!screen.borrowed)
        return;
    Target frame = Library::PixelsOf(screen);
    size_t end = screen.savedPixels.size();
    // Boxes are restored newest first, walking back from the end of the saved block. Where boxes
    // overlap, a later box's copy holds pixels an earlier draw changed, so the oldest copy, which
    // holds the picture's own pixels, must be written last.
    for (auto box = screen.savedBoxes.rbegin(); box != screen.savedBoxes.rend(); ++box) {
        end -= PixelCount(*box);
        RestoreRows(frame, *box, screen.savedPixels.data() + end);
    }
    screen.savedBoxes.clear();
    screen.savedPixels.clear();
    screen.borrowed = nullptr;
}

} // namespace

Library& Library::Get() {
    // Constructed on the first call and shared by every entry for the rest of the process.
    static Library library;
    return library;
}

bool Library::Start() {
    const char* cache = std::getenv("NYX_TEXT_CACHE");
    // The cache is on unless the variable is exactly "0".
    m_textCache = !(cache && std::strcmp(cache, "0") == 0);
    // A repeated Start keeps the FreeType instance it already has.
    if (!freetype && FT_Init_FreeType(&freetype) != 0)
        freetype = nullptr;
    return freetype != nullptr;
}

void Library::CleanUp() {
    // Pending text is dropped, not flushed, since its screens and faces are about to go.
    m_text = PendingText{};
    m_textPictures.Clear();
    faces.clear();
    fonts.clear();
    textures.clear();
    renderSource = nullptr;
    renderSourceHandle = nullptr;
    m_screens.clear();
    m_active = nullptr;
    m_target = NYX_TARGET_NONE;
    constantColour = 0xFFFFFFFFu;
}

void Library::ShutDown() {
    CleanUp();
    if (freetype)
        FT_Done_FreeType(freetype);
    freetype = nullptr;
    m_archive = nullptr;
}

void* Library::SetArchive(void* archive) {
    void* previous = m_archive;
    m_archive = archive;
    return previous;
}

// A picture is read from the current archive, and from the disk (relative
// to the working directory) when no archive holds it.
std::unique_ptr<Texture> Library::LoadTexture(const char* path, int32_t flags) {
    if (!path || !*path)
        return nullptr;
    std::vector<uint8_t> bytes;
    // The archive is tried first; the disk is read when there is no archive or it yields nothing.
    if (m_archive)
        bytes = ReadFromArchive(m_archive, path);
    if (bytes.empty())
        bytes = ReadFromDisk(path);
    auto picture = DecodePicture(path, bytes);
    if (!picture)
        return nullptr;
    auto texture = std::make_unique<Texture>();
    texture->picture = std::move(*picture);
    Prepare(*texture, flags);
    return texture;
}

NyxScreen Library::CreateScreen(const NyxHostWindow* host, const NyxScreenParams& params) {
    // Both sides must lie in 1..kMaxPictureSide, so the buffer size width * height is bounded.
    if (!host || params.width <= 0 || params.height <= 0 || params.width > kMaxPictureSide ||
        params.height > kMaxPictureSide)
        return nullptr;
    auto screen = std::make_unique<Screen>();
    screen->host = *host;
    screen->area = Box{0, 0, params.width, params.height};
    screen->clip = screen->area;
    screen->buffer.assign(static_cast<size_t>(params.width) * params.height, 0xFF000000u);
    auto handle = NewHandle<NyxScreen>();
    screen->handle = handle;
    // A new screen becomes active at once; the previously active screen stays in the map.
    m_active = screen.get();
    m_screens[handle] = std::move(screen);
    return handle;
}

bool Library::SwitchScreen(NyxScreen handle) {
    auto found = m_screens.find(handle);
    if (found == m_screens.end())
        return false;
    m_active = found->second.get();
    return true;
}

bool Library::DestroyActiveScreen() {
    if (!m_active)
        return false;
    // A run held back for this screen is dropped, since its screen pointer is about to dangle.
    if (m_text.screen == m_active)
        m_text = PendingText{};
    // A borrowed picture gets its pixels back before the screen that borrowed it is destroyed.
    GiveBack(*m_active);
    m_screens.erase(m_active->handle);
    m_active = nullptr;
    return true;
}

Screen* Library::ActiveScreen() {
    return m_active;
}

NyxRenderTarget Library::SetRenderTarget(NyxRenderTarget target) {
    NyxRenderTarget previous = m_target;
    if (target == NYX_TARGET_OFFSCREEN || target == NYX_TARGET_NONE)
        m_target = target;
    return previous;
}

void Library::DropFrame(Screen& screen) {
    GiveBack(screen);
}

Target Library::PixelsOf(Screen& screen) {
    int32_t width = screen.area.right - screen.area.left;
    int32_t height = screen.area.bottom - screen.area.top;
    // The frame starts at borrowedOffset and keeps the picture's row length as its stride. For
    // example, pixel (100, 20) of a 1024-wide picture lies at offset 20 * 1024 + 100 = 20580.
    if (screen.borrowed)
        return Target{screen.borrowed->pixels.data() + screen.borrowedOffset, width, height,
                      screen.borrowed->width};
    return Target{screen.buffer.data(), width, height, width};
}

void Library::OwnFrame(Screen& screen) {
    if (!screen.borrowed)
        return;
    Target from = PixelsOf(screen);
    // Rows are copied one by one because the source stride is the picture width. The copy comes
    // before GiveBack, which would otherwise overwrite the drawn frame with the picture's original
    // pixels.
    for (int32_t y = 0; y < from.height; ++y)
        std::memcpy(screen.buffer.data() + size_t(y) * from.width,
                    from.pixels + size_t(y) * from.stride, size_t(from.width) * 4);
    GiveBack(screen);
}

namespace {

// Saves what a draw inside `area` will change; a frame that has changed a
// quarter of its pixels or more is cheaper in the screen's own buffer.
void PrepareFor(Screen& screen, const Box& area) {
    if (!screen.borrowed) {
        // A screen with its own buffer needs no saving, only its pending clear written before the
        // draw.
        WritePendingClear(screen);
        return;
    }
    Target pixels = Library::PixelsOf(screen);
    Box box = Intersect(area, Box{0, 0, pixels.width, pixels.height});
    if (box.empty())
        return;
    size_t count = PixelCount(box);
    // For example, on an 800x600 screen (480000 pixels) the frame moves into its own buffer once
    // the saved pixels would pass 120000.
    if ((screen.savedPixels.size() + count) * 4 > size_t(pixels.width) * pixels.height) {
        Library::Get().OwnFrame(screen);
        return;
    }
    size_t start = screen.savedPixels.size();
    screen.savedPixels.resize(start + count);
    SaveRows(pixels, box, screen.savedPixels.data() + start);
    screen.savedBoxes.push_back(box);
}

} // namespace

Target Library::DrawTargetFor(const Box& area) {
    // Pending text is put down first, so it lands under this draw as the calls were ordered.
    FlushText();
    if (!CanDraw())
        return {};
    PrepareFor(*m_active, area);
    return PixelsOf(*m_active);
}

bool Library::ShowPicture(Picture& picture, int64_t x, int64_t y) {
    FlushText();
    if (!CanDraw())
        return false;
    // The old borrowed picture gets its pixels back, and other screens release this one. The
    // pending clear is dropped because the picture now covers every pixel.
    GiveBack(*m_active);
    ReleasePicture(picture);
    m_active->clearPending = false;
    m_active->borrowed = &picture;
    m_active->borrowedOffset = size_t(y) * picture.width + size_t(x);
    return true;
}

void Library::ReleasePicture(const Picture& picture) {
    for (auto& [handle, screen] : m_screens)
        if (screen->borrowed == &picture)
            OwnFrame(*screen);
}

bool Library::Clear(uint32_t colour) {
    FlushText();
    if (!CanDraw())
        return false;
    // Restores the borrowed picture: after a clear, nothing of the borrowed frame is needed.
    GiveBack(*m_active);
    m_active->clearPending = true;
    m_active->clearColour = colour;
    return true;
}

Screen* Library::FinishedScreen() {
    FlushText();
    // The pending clear is written so that present receives it.
    if (m_active)
        WritePendingClear(*m_active);
    return m_active;
}

bool Library::DrawText(NyxFace handle, const char16_t* text, int32_t x, int32_t y,
                       const Box& clip) {
    auto found = faces.find(handle);
    if (!CanDraw() || found == faces.end())
        return false;
    // Without the cache, glyphs are drawn immediately into the frame. Draw saves nothing, so the
    // frame must be in the screen's own buffer first.
    if (!m_textCache) {
        OwnFrame(*m_active);
        WritePendingClear(*m_active);
        found->second->Draw(PixelsOf(*m_active), clip, text, x, y, constantColour);
        return true;
    }
    int64_t dx = int64_t(x) - m_text.x, dy = int64_t(y) - m_text.y;
    // A draw joins only a run of the same screen, face, text and clip, within 64 pixels of the
    // first pen, while fewer than 8 layers are held. For example, the ninth layer of one outline
    // flushes the first eight and starts a new run.
    bool joins = !m_text.layers.empty() && m_text.layers.size() < kMaxTextLayers &&
                 m_text.screen == m_active && m_text.face == handle &&
                 m_text.text == std::u16string_view(text) && m_text.clip.left == clip.left &&
                 m_text.clip.top == clip.top && m_text.clip.right == clip.right &&
                 m_text.clip.bottom == clip.bottom && std::abs(dx) <= kMaxTextLayerOffset &&
                 std::abs(dy) <= kMaxTextLayerOffset;
    if (!joins) {
        FlushText();
        // The text is copied into the run, so the caller's buffer may change after this returns.
        m_text = PendingText{m_active, handle, text, clip, x, y, {}};
        dx = dy = 0;
    }
    // Each layer records its offset from the first pen and the constant colour current at this
    // call.
    m_text.layers.push_back(TextLayer{int32_t(dx), int32_t(dy), constantColour});
    return true;
}

void Library::FlushText() {
    if (m_text.layers.empty())
        return;
    // The run is taken out and m_text reset before anything else, so a run whose face has been
    // freed is discarded, not kept.
    PendingText run = std::move(m_text);
    m_text = PendingText{};
    auto found = faces.find(run.face);
    if (found == faces.end())
        return;
    TrueTypeFace& face = *found->second;
    const TextPicture& picture =
        m_textPictures.Get(reinterpret_cast<uintptr_t>(run.face), face, run.text, run.layers);
    if (!picture.Empty()) {
        // Only the part of the composed picture inside the clip is saved before blending.
        PrepareFor(*run.screen, Intersect(run.clip, picture.BoxAt(run.x, run.y)));
        picture.Blend(PixelsOf(*run.screen), run.clip, run.x, run.y);
        return;
    }
    // With no composed picture, every layer is drawn glyph by glyph, which needs the frame in the
    // screen's own buffer.
    OwnFrame(*run.screen);
    WritePendingClear(*run.screen);
    for (const TextLayer& layer : run.layers)
        face.Draw(PixelsOf(*run.screen), run.clip, run.text.c_str(), run.x + layer.dx,
                  run.y + layer.dy, layer.colour);
}

bool Library::FreeFace(NyxFace face) {
    // A run in this face is put down while the face still exists.
    if (m_text.face == face)
        FlushText();
    m_textPictures.DropFace(reinterpret_cast<uintptr_t>(face));
    return faces.erase(face) != 0;
}

Box Library::DrawClip() {
    if (!m_active)
        return {};
    // Coordinates are relative to the area, so the whole screen always starts at (0, 0).
    Box whole{0, 0, m_active->area.right - m_active->area.left,
              m_active->area.bottom - m_active->area.top};
    return m_active->clipping ? Intersect(whole, m_active->clip) : whole;
}

} // namespace nyx
