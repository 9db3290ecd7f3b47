#include "TownPictureView.h"

#include "MapFrame.h"
#include "NyxBinding.h"
#include "TownTables.h"

TownPictureView::TownPictureView(QWidget* parent) : NyxHostWidget(parent) {
    setObjectName(QStringLiteral("d135_c1038"));
    setFixedSize(kWidth, kHeight);
    // The pictures hold more detail than 200 × 120: on a dense screen they
    // are drawn at the device size rather than enlarged afterwards.
    SetDeviceSizeFrames(true);
}

TownPictureView::~TownPictureView() {
    if (m_screen) {
        nyx_SwitchActiveScreen(m_screen);
        nyx_DestroyActiveScreen();
    }
    FreeTownPictureTextures(m_textures);
}

bool TownPictureView::Create(int bitsPerPixel, const TownPictureList& pictures) {
    const NyxScreenParams params{kWidth, kHeight, bitsPerPixel, 0, 0};
    m_screen = nyx_InitScreen(HostHandle(), 0, nullptr, &params);
    if (!m_screen)
        return false;
    nyx_SetScreenDimensions(0, 0, kWidth, kHeight, 0.1f, 1000.0f);
    // Each picture is read from the archive when it is first shown: reading
    // them all here held up the editor's start.
    m_pictures = pictures;
    m_textures.assign(static_cast<size_t>(pictures.Count()), nullptr);
    m_loaded.assign(m_textures.size(), false);
    m_index = 0;
    SetFrameSource([this] { Draw(); });
    return true;
}

void TownPictureView::SetIndex(int index) {
    if (index < 0 || index >= static_cast<int>(m_textures.size()))
        return;
    m_index = index;
    repaint();
}

void TownPictureView::Draw() {
    // The picture is stretched over the whole widget, which has no frame of
    // its own, so window and client rectangle are the same.
    NyxTexture picture = nullptr;
    if (m_index < static_cast<int>(m_textures.size())) {
        if (!m_loaded[m_index]) {
            m_textures[m_index] = LoadTownPictureTexture(m_pictures, m_index);
            m_loaded[m_index] = true;
        }
        picture = m_textures[m_index];
    }
    const QSize size = FrameSize();
    DrawTownPictureFrame(m_screen, size.width(), size.height(), size.width(), size.height(),
                         picture);
}
