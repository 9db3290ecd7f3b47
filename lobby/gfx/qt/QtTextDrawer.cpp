/*
 * Draws Windows-1252 text onto a page with Qt, in one of two modes chosen at construction. Without
 * caching, each call measures with the font's metrics and paints straight into the page's pixels
 * through a QImage laid over them. With caching, widths and rendered coverage pictures are kept in
 * two LRU caches keyed by the font's serial number and the text. drawText then blends a cached
 * picture into the page within the clip. Keys are built in one reused buffer, so a key view is
 * good only until the next key() call.
 */
#include "gfx/qt/QtTextDrawer.h"

#include "gfx/CNUVWinGPage.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>
#include <atomic>
#include <cstring>

namespace {

class QtFont : public TextFont {
public:
    // m_metrics is first built from the unfinished font only because QFontMetrics has no default
    // constructor. It is rebuilt once size, weight and style are set.
    explicit QtFont(const FontDesc& desc)
        : m_font(QString::fromStdString(desc.face)), m_metrics(m_font), m_serial(NextSerial()) {
        m_font.setPixelSize(std::max(desc.height, 1));
        m_font.setWeight(desc.weight >= 600 ? QFont::Bold : QFont::Normal);
        m_font.setItalic(desc.italic);
        m_font.setUnderline(desc.underline);
        m_font.setStyleHint(QFont::SansSerif);
        m_metrics = QFontMetrics(m_font);
        m_height = m_metrics.height();
        m_ascent = m_metrics.ascent();
    }
    int height() const override { return m_height; }
    int ascent() const override { return m_ascent; }
    const QFont& font() const { return m_font; }
    const QFontMetrics& metrics() const { return m_metrics; }

    // Writes the cache key for text in this font into buffer, which keeps
    // its memory from one key to the next. A font's address may be reused
    // by the next one, its serial number is not.
    std::string_view key(std::string& buffer, std::string_view text) const {
        // The key is the serial's eight bytes followed by the text: serial 3 and "Hi" make a
        // 10-byte key.
        buffer.assign(reinterpret_cast<const char*>(&m_serial), sizeof m_serial);
        buffer.append(text);
        return buffer;
    }

private:
    static std::uint64_t NextSerial() {
        // The counter starts at 0 and is incremented before it is returned, so serials begin at 1.
        static std::atomic<std::uint64_t> serial{0};
        return ++serial;
    }

    QFont m_font;
    QFontMetrics m_metrics;
    std::uint64_t m_serial;
    int m_height = 0;
    int m_ascent = 0;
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
        // Bytes below 0x80 and from 0xA0 upward equal their Latin-1 code points; the rest index
        // the table at byte - 0x80.
        result.append(byte >= 0x80 && byte < 0xA0 ? QChar(kHigh[byte - 0x80]) : QChar(byte));
    }
    return result;
}

QImage::Format ImageFormat(std::uint8_t pageFormat) {
    // Page formats without a mapping yield Format_Invalid, which both drawing paths treat as a
    // reason to draw nothing.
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

QtTextDrawer::QtTextDrawer(CNUVWinGPage& page, Caching caching)
    : m_page(page), m_caching(caching == Caching::On) {}

std::unique_ptr<TextFont> QtTextDrawer::createFont(const FontDesc& desc) {
    return std::make_unique<QtFont>(desc);
}

TextSize QtTextDrawer::textExtent(const TextFont& font, std::string_view text) {
    const auto& qtFont = static_cast<const QtFont&>(font);
    if (!m_caching)
        return TextSize{qtFont.metrics().horizontalAdvance(FromAnsi(text)), qtFont.height()};
    const std::string_view key = qtFont.key(m_key, text);
    const int* width = m_widths.find(key);
    if (!width)
        width = &m_widths.insert(key, qtFont.metrics().horizontalAdvance(FromAnsi(text)), 1);
    return TextSize{*width, qtFont.height()};
}

const CoveragePicture& QtTextDrawer::picture(const TextFont& font, std::string_view text) {
    const auto& qtFont = static_cast<const QtFont&>(font);
    const std::string_view key = qtFont.key(m_key, text);
    // The returned reference stays valid until the next insertion into m_pictures, which may evict
    // it.
    if (const CoveragePicture* found = m_pictures.find(key))
        return *found;
    // The ink may reach past the cell (overhangs, underline): the picture
    // covers both, with a margin for the antialiased edge.
    const QString qtext = FromAnsi(text);
    const QFontMetrics& metrics = qtFont.metrics();
    const int ascent = metrics.ascent();
    // The cell is placed relative to a baseline at y = 0: it starts ascent pixels above it and is
    // as wide as the text's advance.
    const QRect cell(0, -ascent, metrics.horizontalAdvance(qtext), metrics.height());
    const QRect box = metrics.boundingRect(qtext).united(cell).adjusted(-2, -2, 2, 2);
    QImage image(box.width(), box.height(), QImage::Format_Alpha8);
    image.fill(0);
    {
        // The painter is scoped so that it has finished with the image before the rows are read.
        QPainter painter(&image);
        painter.setFont(qtFont.font());
        painter.setPen(QColor(0, 0, 0, 255));
        // Shifting by the box's top-left corner puts that corner at image pixel (0, 0).
        painter.drawText(-box.left(), -box.top(), qtext);
    }
    CoveragePicture pic;
    pic.left = box.left();
    // Offsets are relative to the cell's top-left corner: with ascent 12 and box.top -14, pic.top
    // is -2, two rows above the cell.
    pic.top = box.top() + ascent;
    pic.width = box.width();
    pic.height = box.height();
    pic.coverage.resize(static_cast<std::size_t>(pic.width) * pic.height);
    // Copied row by row, because QImage scanlines are padded to four bytes and the coverage rows
    // are not.
    for (int row = 0; row < pic.height; ++row)
        std::memcpy(pic.coverage.data() + static_cast<std::size_t>(row) * pic.width,
                    image.constScanLine(row), static_cast<std::size_t>(pic.width));
    pic.findSpans();
    // The cost approximates the entry's memory: coverage bytes, spans, key and the struct itself.
    const std::size_t cost =
        pic.coverage.size() + pic.spans.size() * sizeof(CoverageSpan) + key.size() + sizeof pic;
    return m_pictures.insert(key, std::move(pic), cost);
}

void QtTextDrawer::drawText(const TextFont& font, int x, int y, std::string_view text,
                            std::uint32_t colorRef) {
    if (!m_caching)
        return drawDirect(font, x, y, text, colorRef);
    if (ImageFormat(m_page.GetFormat()) == QImage::Format_Invalid || !m_page.GetBits() ||
        text.empty())
        return;
    // Without a drawer clip, the whole page serves as the clip.
    PageRect clip{0, 0, m_page.GetWidth() - 1, m_page.GetHeight() - 1};
    if (m_clipped)
        clip = PageRect{m_clipLeft, m_clipTop, m_clipRight, m_clipBottom};
    BlendCoverage(m_page, picture(font, text), x, y, colorRef, clip);
}

void QtTextDrawer::drawDirect(const TextFont& font, int x, int y, std::string_view text,
                              std::uint32_t colorRef) {
    QImage::Format format = ImageFormat(m_page.GetFormat());
    if (format == QImage::Format_Invalid || !m_page.GetBits() || text.empty())
        return;
    // The page's memory wrapped, not copied: the painter draws into it.
    QImage image(m_page.GetBits(), m_page.GetWidth(), m_page.GetHeight(), m_page.GetPitch(),
                 format);
    QPainter painter(&image);
    // A QRect built from two points includes both corners, matching the drawer's inclusive clip.
    if (m_clipped)
        painter.setClipRect(
            QRect(QPoint(m_clipLeft, m_clipTop), QPoint(m_clipRight, m_clipBottom)));
    const auto& qtFont = static_cast<const QtFont&>(font);
    painter.setFont(qtFont.font());
    painter.setPen(QColor(colorRef & 0xFF, colorRef >> 8 & 0xFF, colorRef >> 16 & 0xFF));
    // Qt places text by its baseline, so the ascent is added to make (x, y) the cell's top-left
    // corner.
    painter.drawText(x, y + qtFont.ascent(), FromAnsi(text));
}

void QtTextDrawer::setClip(int left, int top, int right, int bottom) {
    m_clipped = true;
    // Corners given in either order are sorted, so left <= right and top <= bottom.
    m_clipLeft = std::min(left, right);
    m_clipRight = std::max(left, right);
    m_clipTop = std::min(top, bottom);
    m_clipBottom = std::max(top, bottom);
}

void QtTextDrawer::resetClip() {
    m_clipped = false;
}
