// Control 1038 of the town panel: the chosen town picture, drawn on a
// graphics-library screen of its own. Every paint draws a fresh frame.
#pragma once

#include "NyxApi.h"
#include "NyxHostWidget.h"
#include "TownTables.h"

#include <vector>

class TownPictureView : public NyxHostWidget {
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

private:
    void Draw();

    NyxScreen m_screen = nullptr;
    TownPictureList m_pictures;
    std::vector<NyxTexture> m_textures; // by index; loaded when first drawn
    std::vector<bool> m_loaded;
    int m_index = 0;
};
