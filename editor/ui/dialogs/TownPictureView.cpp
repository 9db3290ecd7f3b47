#include "TownPictureView.h"

#include "MapFrame.h"
#include "NyxBinding.h"
#include "TownTables.h"

#include <QPainter>

TownPictureView::TownPictureView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("d135_c1038"));
    setFixedSize(kWidth, kHeight);
    // The library paints every pixel; Qt need not erase the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TownPictureView::~TownPictureView() {
    if (m_screen) {
        nyx_SwitchActiveScreen(m_screen);
        nyx_DestroyActiveScreen();
    }
    FreeTownPictureTextures(m_textures);
}

bool TownPictureView::Create(int bitsPerPixel, const TownPictureList& pictures) {
    m_host = NyxHostWindow{&TownPictureView::Present, this};
    const NyxScreenParams params{kWidth, kHeight, bitsPerPixel, 0, 0};
    m_screen = nyx_InitScreen(&m_host, 0, nullptr, &params);
    if (!m_screen)
        return false;
    nyx_SetScreenDimensions(0, 0, kWidth, kHeight, 0.1f, 1000.0f);
    m_textures = LoadTownPictureTextures(pictures);
    m_index = 0;
    return true;
}

void TownPictureView::SetIndex(int index) {
    if (index < 0 || index >= static_cast<int>(m_textures.size()))
        return;
    m_index = index;
    repaint();
}

void TownPictureView::Present(void* context, const std::uint32_t* pixels, std::int32_t width,
                              std::int32_t height, std::int32_t stride) {
    auto* view = static_cast<TownPictureView*>(context);
    view->m_frame = QImage(reinterpret_cast<const uchar*>(pixels), width, height,
                           static_cast<qsizetype>(stride) * 4, QImage::Format_ARGB32)
                        .copy();
}

void TownPictureView::paintEvent(QPaintEvent*) {
    if (m_screen) {
        const NyxTexture picture =
            m_index < static_cast<int>(m_textures.size()) ? m_textures[m_index] : nullptr;
        DrawTownPictureFrame(m_screen, width(), height(), width(), height(), picture);
    }
    QPainter painter(this);
    if (m_frame.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(0, 0, m_frame);
}
