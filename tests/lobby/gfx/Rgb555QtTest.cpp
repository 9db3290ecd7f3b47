#include "gfx/Rgb555.h"

#include <QImage>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The window converts the page itself now; what it shows must be what the
// paint engine showed when it converted the 15-bit image, for every colour.
TEST(Rgb555QtTest, MatchesQtsOwnConversionOfEveryColour) {
    QImage page(256, 128, QImage::Format_RGB555);
    for (int y = 0; y < 128; ++y) {
        auto* row = reinterpret_cast<std::uint16_t*>(page.scanLine(y));
        for (int x = 0; x < 256; ++x)
            row[x] = static_cast<std::uint16_t>(y * 256 + x);
    }
    const QImage qt = page.convertToFormat(QImage::Format_RGB32);
    std::vector<std::uint32_t> ours(256);
    for (int y = 0; y < 128; ++y) {
        ConvertRgb555Row(reinterpret_cast<const std::uint16_t*>(page.constScanLine(y)), ours.data(),
                         ours.size());
        const auto* theirs = reinterpret_cast<const std::uint32_t*>(qt.constScanLine(y));
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(ours[x], theirs[x]) << "pixel " << y * 256 + x;
    }
}

} // namespace
