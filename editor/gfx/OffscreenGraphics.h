#pragma once

#include "NyxApi.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class Prompter;

// The graphics library started the way the editor starts it — settings,
// library, game archive, fonts — for drawing frames without a window: the
// command line and tests draw through it. The string table is loaded.
class OffscreenGraphics {
public:
    // Null, with a one-line reason, when the library cannot be started.
    // The binding's messages (a library that lacks entries) go to
    // `prompter` while this object lives. The settings, the strings file
    // and the game archive are those of `dataFolder`, wherever the working
    // directory is.
    static std::unique_ptr<OffscreenGraphics> Start(std::string& error,
                                                    Prompter* prompter = nullptr,
                                                    const std::filesystem::path& dataFolder = ".");
    ~OffscreenGraphics();
    OffscreenGraphics(const OffscreenGraphics&) = delete;
    OffscreenGraphics& operator=(const OffscreenGraphics&) = delete;

    // A screen on this host; null on failure. With keepFrames each
    // presented frame is copied and kept (Frame()); without, presenting only
    // counts the frame, as a view that shows the pixels straight from the
    // library's buffer during the call would.
    NyxScreen CreateScreen(int width, int height, bool keepFrames = true);
    int PresentedFrames() const { return m_presented; }

    // The last presented frame: 32-bit ARGB rows.
    const std::vector<uint32_t>& Frame() const { return m_frame; }
    int FrameWidth() const { return m_width; }
    int FrameHeight() const { return m_height; }

private:
    OffscreenGraphics() = default;
    static void Present(void* context, const uint32_t* pixels, int32_t width, int32_t height,
                        int32_t stride);

    NyxHostWindow m_host{};
    bool m_keepFrames = true;
    std::vector<uint32_t> m_frame;
    int m_width = 0, m_height = 0;
    int m_presented = 0;
};
