/*
 * Starts the Nyx graphics library for drawing without a window, and records what it presents.
 * Start sets the prompter, starts the library and hardware from the data folder's settings, opens
 * the game archive, sets the code page and loads the editor fonts. The destructor frees them and
 * clears the prompter. CreateScreen hands the library a host whose Present callback carries this
 * object, so each presented frame updates the size and count and, when asked, a copy.
 */
#include "OffscreenGraphics.h"

#include "CNYXFont.h"
#include "EditorStrings.h"
#include "Nyx2D.h"
#include "NyxBinding.h"

namespace {
constexpr const char* kFontTable = "./scripts/ttffonts.ini";
}

std::unique_ptr<OffscreenGraphics>
OffscreenGraphics::Start(std::string& error, Prompter* prompter,
                         const std::filesystem::path& dataFolder) {
    // Set before starting, so messages during start-up reach the prompter, and cleared again on
    // failure.
    SetBindingPrompter(prompter);
    GraphicsSettings settings;
    // Appending an empty path adds a trailing separator, e.g. "." becomes "./".
    if (!nyx2d_Init((dataFolder / "").string(), settings) || !nyx2d_InitHardware(settings)) {
        SetBindingPrompter(nullptr);
        error = "the graphics library \"" + settings.libraryFile + "\" cannot be started";
        return nullptr;
    }
    nyx2d_Open2DArchive((dataFolder / GameArchiveName(dataFolder)).c_str());
    nyx_SetCodePage(static_cast<unsigned>(g_CodePageApp));
    for (int i = 0; i < kEditorFontCount; ++i)
        g_clFont[i].LoadFromINI(kFontTable, i);
    return std::unique_ptr<OffscreenGraphics>(new OffscreenGraphics());
}

OffscreenGraphics::~OffscreenGraphics() {
    for (auto& font : g_clFont)
        font.Free();
    nyx_CleanUp();
    nyx2d_Close2DArchive();
    nyx2d_Shutdown();
    SetBindingPrompter(nullptr);
}

NyxScreen OffscreenGraphics::CreateScreen(int width, int height, bool keepFrames) {
    m_keepFrames = keepFrames;
    // The library calls Present with this pointer, so this object must outlive the screen.
    m_host = NyxHostWindow{&OffscreenGraphics::Present, this};
    NyxScreenParams params{width, height, 32, 0, 0};
    return nyx_InitScreen(&m_host, 0, nullptr, &params);
}

void OffscreenGraphics::Present(void* context, const uint32_t* pixels, int32_t width,
                                int32_t height, int32_t stride) {
    auto* self = static_cast<OffscreenGraphics*>(context);
    self->m_width = width;
    self->m_height = height;
    // Frames are counted even when their pixels are not kept.
    ++self->m_presented;
    if (!self->m_keepFrames)
        return;
    self->m_frame.resize(static_cast<size_t>(width) * height);
    // Rows are copied one by one because stride, in pixels, may exceed width: with width 640 and
    // stride 704, row 2 is read from pixels + 1408 and stored at offset 1280.
    for (int32_t y = 0; y < height; ++y)
        std::copy(pixels + static_cast<size_t>(y) * stride,
                  pixels + static_cast<size_t>(y) * stride + width,
                  self->m_frame.begin() + static_cast<ptrdiff_t>(y) * width);
}
