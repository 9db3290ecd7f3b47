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
    m_textures = LoadTownPictureTextures(pictures);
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
    const NyxTexture picture =
        m_index < static_cast<int>(m_textures.size()) ? m_textures[m_index] : nullptr;
    const QSize size = FrameSize();
    DrawTownPictureFrame(m_screen, size.width(), size.height(), size.width(), size.height(),
                         picture);
}
