#include "gfx/qt/QtTextDrawer.h"

#include "gfx/CNUVWinGPage.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

namespace {

class QtFont : public TextFont {
public:
    explicit QtFont(const FontDesc& desc)
        : m_font(QString::fromStdString(desc.face)), m_metrics(m_font) {
        m_font.setPixelSize(std::max(desc.height, 1));
        m_font.setWeight(desc.weight >= 600 ? QFont::Bold : QFont::Normal);
        m_font.setItalic(desc.italic);
        m_font.setUnderline(desc.underline);
        m_font.setStyleHint(QFont::SansSerif);
        m_metrics = QFontMetrics(m_font);
    }
    int height() const override { return m_metrics.height(); }
    int ascent() const override { return m_metrics.ascent(); }
    const QFont& font() const { return m_font; }
    const QFontMetrics& metrics() const { return m_metrics; }

private:
    QFont m_font;
    QFontMetrics m_metrics;
};

// Texts are Windows-1252 bytes; the code points 0x80-0x9F differ from
// Latin-1 and are mapped by hand.
QString FromAnsi(std::string_view text) {
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString result;
    result.reserve(static_cast<qsizetype>(text.size()));
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        result.append(byte >= 0x80 && byte < 0xA0 ? QChar(kHigh[byte - 0x80]) : QChar(byte));
    }
    return result;
}

QImage::Format ImageFormat(std::uint8_t pageFormat) {
    switch (pageFormat) {
    case 15:
        return QImage::Format_RGB555;
    case 24:
        return QImage::Format_BGR888;
    case 32:
        return QImage::Format_RGB32;
    default:
        return QImage::Format_Invalid;
    }
}

} // namespace

QtTextDrawer::QtTextDrawer(CNUVWinGPage& page) : m_page(page) {}

std::unique_ptr<TextFont> QtTextDrawer::createFont(const FontDesc& desc) {
    return std::make_unique<QtFont>(desc);
}

TextSize QtTextDrawer::textExtent(const TextFont& font, std::string_view text) {
    const auto& qtFont = static_cast<const QtFont&>(font);
    return TextSize{qtFont.metrics().horizontalAdvance(FromAnsi(text)), qtFont.metrics().height()};
}

void QtTextDrawer::drawText(const TextFont& font, int x, int y, std::string_view text,
                            std::uint32_t colorRef) {
    QImage::Format format = ImageFormat(m_page.GetFormat());
    if (format == QImage::Format_Invalid || !m_page.GetBits() || text.empty())
        return;
    // The page's memory wrapped, not copied: the painter draws into it.
    QImage image(m_page.GetBits(), m_page.GetWidth(), m_page.GetHeight(), m_page.GetPitch(),
                 format);
    QPainter painter(&image);
    if (m_clipped)
        painter.setClipRect(
            QRect(QPoint(m_clipLeft, m_clipTop), QPoint(m_clipRight, m_clipBottom)));
    const auto& qtFont = static_cast<const QtFont&>(font);
    painter.setFont(qtFont.font());
    painter.setPen(QColor(colorRef & 0xFF, colorRef >> 8 & 0xFF, colorRef >> 16 & 0xFF));
    painter.drawText(x, y + qtFont.metrics().ascent(), FromAnsi(text));
}

void QtTextDrawer::setClip(int left, int top, int right, int bottom) {
    m_clipped = true;
    m_clipLeft = std::min(left, right);
    m_clipRight = std::max(left, right);
    m_clipTop = std::min(top, bottom);
    m_clipBottom = std::max(top, bottom);
}

void QtTextDrawer::resetClip() {
    m_clipped = false;
}
