#pragma once

#include "NyxApi.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The graphics library started the way the editor starts it — settings,
// library, game archive, fonts — for drawing frames without a window: the
// command line and tests draw through it. The working directory is the
// game's data folder, and the string table is loaded.
class OffscreenGraphics {
public:
    // Null, with a one-line reason, when the library cannot be started.
    static std::unique_ptr<OffscreenGraphics> Start(std::string& error);
    ~OffscreenGraphics();
    OffscreenGraphics(const OffscreenGraphics&) = delete;
    OffscreenGraphics& operator=(const OffscreenGraphics&) = delete;

    // A screen whose presented frames are kept; null on failure.
    NyxScreen CreateScreen(int width, int height);

    // The last presented frame: 32-bit ARGB rows.
    const std::vector<uint32_t>& Frame() const { return m_frame; }
    int FrameWidth() const { return m_width; }
    int FrameHeight() const { return m_height; }

private:
    OffscreenGraphics() = default;
    static void Present(void* context, const uint32_t* pixels, int32_t width, int32_t height,
                        int32_t stride);

    NyxHostWindow m_host{};
    std::vector<uint32_t> m_frame;
    int m_width = 0, m_height = 0;
};
