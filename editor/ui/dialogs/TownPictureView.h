// Control 1038 of the town panel: the chosen town picture, drawn on a
// graphics-library screen of its own and shown from the frame the library
// presents.
#pragma once

#include "NyxApi.h"

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <vector>

class TownPictureList;

class TownPictureView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 120;

    explicit TownPictureView(QWidget* parent = nullptr);
    ~TownPictureView() override;

    // The screen, with the display's bits per pixel, and the textures of
    // `pictures`; false when the library gives no screen.
    bool Create(int bitsPerPixel, const TownPictureList& pictures);
    // Selects a picture (an index below the count; others are ignored) and
    // redraws at once.
    void SetIndex(int index);
    int Index() const { return m_index; }
    // The last frame the library presented (ARGB32).
    const QImage& PresentedFrame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static void Present(void* context, const std::uint32_t* pixels, std::int32_t width,
                        std::int32_t height, std::int32_t stride);

    NyxHostWindow m_host{};
    NyxScreen m_screen = nullptr;
    std::vector<NyxTexture> m_textures;
    int m_index = 0;
    QImage m_frame;
};
