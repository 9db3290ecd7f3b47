#include "NyxHostWidget.h"

#include "NyxBinding.h"
#include "OffscreenGraphics.h"
#include "UiTestSupport.h"

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

class NyxHostWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        std::string error;
        graphics = OffscreenGraphics::Start(error, nullptr, DemoEditorDir());
        ASSERT_TRUE(graphics) << error;
        widget = std::make_unique<NyxHostWidget>();
        widget->resize(64, 48);
        NyxScreenParams params{64, 48, 32, 0, 0};
        screen = nyx_InitScreen(widget->HostHandle(), 0, nullptr, &params);
        ASSERT_TRUE(screen);
    }

    // One frame of a single colour with a differently coloured top-left pixel.
    void DrawFrame(uint32_t colour) {
        nyx_SwitchActiveScreen(screen);
        nyx_SetScreenDimensions(0, 0, widget->width(), widget->height(), 0, 0);
        nyx_SetRenderDest(NYX_TARGET_OFFSCREEN);
        nyx_ClearBuffer(1, colour, 0);
        nyx_SetRenderDest(NYX_TARGET_NONE);
        nyx_OffscreenToFront(0);
    }

    std::unique_ptr<OffscreenGraphics> graphics;
    std::unique_ptr<NyxHostWidget> widget;
    NyxScreen screen = nullptr;
};

TEST_F(NyxHostWidgetTest, PaintingDrawsAndShowsAFreshFrameOfTheWidgetsSize) {
    uint32_t colour = 0xFF336699u;
    widget->SetFrameSource([&] { DrawFrame(colour); });
    QImage shown = widget->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(64, 48));
    EXPECT_EQ(shown.pixel(0, 0), colour);
    EXPECT_EQ(shown.pixel(63, 47), colour);
    EXPECT_EQ(widget->PresentedFrames(), 1);

    // A grown widget gets a frame of its new size, not a stretched old one.
    colour = 0xFF10E020u;
    widget->resize(100, 60);
    shown = widget->grab().toImage();
    EXPECT_EQ(shown.pixel(99, 59), colour);
    EXPECT_EQ(widget->PresentedFrames(), 2);
}

TEST_F(NyxHostWidgetTest, AFramePresentedOutsideAPaintIsShownAtOnceWhenVisible) {
    widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    const int before = widget->PresentedFrames();
    DrawFrame(0xFF000080u);
    EXPECT_EQ(widget->PresentedFrames(), before + 1);
}

// A frame presented to a visible widget lands in the window's backing store
// pixel for pixel, at the widget's place in the window, and nothing around
// it changes. The frame's rows are longer than its width, as the library's
// are when it shows part of a larger picture.
TEST(NyxHostWidgetBackingStore, HoldsThePresentedFrameExactlyAtTheWidgetsPlace) {
    TestApp();
    QWidget window;
    window.resize(90, 70);
    window.setStyleSheet("background: #123456");
    auto* view = new NyxHostWidget(&window);
    view->setGeometry(11, 7, 37, 29);
    const int width = 37, height = 29, stride = 45;
    std::vector<uint32_t> pixels(size_t(stride) * height);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    NyxHostWindow* host = view->HostHandle();
    view->SetFrameSource(
        [&] { host->present(host->context, pixels.data(), width, height, stride); });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    view->repaint();
    QPaintDevice* device = window.backingStore()->paintDevice();
    ASSERT_EQ(device->devType(), QInternal::Image);
    const QImage& stored = *static_cast<QImage*>(device);
    if (stored.devicePixelRatio() != 1.0)
        GTEST_SKIP() << "frames are scaled on this screen";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(stored.pixel(11 + x, 7 + y), pixels[size_t(y) * stride + x]) << x << "," << y;
    const QRgb around = stored.pixel(5, 5);
    for (QPoint p : {QPoint(10, 7), QPoint(48, 7), QPoint(11, 6), QPoint(11, 36)})
        EXPECT_EQ(stored.pixel(p), around) << p.x() << "," << p.y();
}

TEST_F(NyxHostWidgetTest, WithoutAFrameSourceNothingIsDrawnThroughTheLibrary) {
    QImage shown = widget->grab().toImage();
    EXPECT_EQ(widget->PresentedFrames(), 0);
    EXPECT_EQ(shown.pixel(10, 10), widget->palette().window().color().rgb());
}

// Run by ctest also with QT_SCALE_FACTOR 2 and 1.5: the frame covers the
// whole widget, and the device pixel under every mouse position shows the
// frame pixel that position names (checked where a device pixel lies within
// one block; those across an edge are smoothed at fractional factors).
TEST_F(NyxHostWidgetTest, OnDenseScreensFramesCoverTheWidgetUnderTheMouse) {
    // 4 × 4 blocks of alternating colours, so a shift or a stretch by any
    // fraction of the widget shows.
    auto colourAt = [](QPoint p) {
        return ((p.x() / 4 + p.y() / 4) % 2) ? 0xFFE02020u : 0xFF2020E0u;
    };
    std::vector<uint32_t> pixels(64 * 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            pixels[size_t(y) * 64 + x] = colourAt(QPoint(x, y));
    NyxHostWindow* host = widget->HostHandle();
    widget->SetFrameSource([&] { host->present(host->context, pixels.data(), 64, 48, 64); });
    const QImage shown = widget->grab().toImage();
    const qreal ratio = widget->devicePixelRatioF();
    ASSERT_EQ(shown.size(), QSize(qRound(64 * ratio), qRound(48 * ratio)));
    int checked = 0;
    for (int dy = 0; dy < shown.height(); ++dy)
        for (int dx = 0; dx < shown.width(); ++dx) {
            const QPointF at((dx + 0.5) / ratio, (dy + 0.5) / ratio);
            const QPoint pixel = NyxHostWidget::PixelAt(at);
            // The device pixel's footprint lies within one block.
            auto block = [ratio](int d, qreal end) {
                return static_cast<int>(std::floor((d + end) / ratio)) / 4;
            };
            if (block(dx, 0) != block(dx, 0.999) || block(dy, 0) != block(dy, 0.999))
                continue;
            // Smooth scaling may round a channel by a step or two.
            const QRgb got = shown.pixel(dx, dy), want = colourAt(pixel);
            ASSERT_LE(std::abs(qRed(got) - qRed(want)) + std::abs(qBlue(got) - qBlue(want)), 6)
                << dx << "," << dy << " at " << ratio;
            ++checked;
        }
    EXPECT_GT(checked, shown.width() * shown.height() / 2);
}

// Device-size frames are shown pixel for pixel at any ratio.
TEST_F(NyxHostWidgetTest, DeviceSizeFramesAreShownPixelForPixel) {
    widget->SetDeviceSizeFrames(true);
    const QSize size = widget->FrameSize();
    const qreal ratio = widget->devicePixelRatioF();
    EXPECT_EQ(size, QSize(qRound(64 * ratio), qRound(48 * ratio)));
    std::vector<uint32_t> pixels(size_t(size.width()) * size.height());
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    NyxHostWindow* host = widget->HostHandle();
    widget->SetFrameSource([&] {
        host->present(host->context, pixels.data(), size.width(), size.height(), size.width());
    });
    const QImage shown = widget->grab().toImage();
    ASSERT_EQ(shown.size(), size);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            ASSERT_EQ(shown.pixel(x, y), pixels[size_t(y) * size.width() + x]) << x << "," << y;
}

TEST(NyxHostWidgetScale, IsThePixelRatioRoundedUp) {
    const std::pair<qreal, int> cases[] = {{0.5, 1}, {1.0, 1},  {1.25, 2}, {1.5, 2},
                                           {2.0, 2}, {2.75, 3}, {3.0, 3}};
    for (auto [ratio, scale] : cases)
        EXPECT_EQ(NyxHostWidget::IntegerScale(ratio), scale) << ratio;
}

// At 1.5 columns of one frame pixel each become device columns A, A+B, B:
// every frame column keeps a pure device column of its own, where nearest-
// pixel scaling would double every other column and smoothing alone would
// blur them all.
TEST(NyxHostWidgetScale, FractionalFactorsKeepEveryFramePixel) {
    QImage frame(8, 2, QImage::Format_RGB32);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 2; ++y)
            frame.setPixel(x, y, x % 2 ? 0xFFFFFFFFu : 0xFF000000u);
    const QImage shown = NyxHostWidget::Scaled(frame, 1.5, QSize(12, 3));
    ASSERT_EQ(shown.size(), QSize(12, 3));
    for (int x = 0; x < 8; x += 2) {
        const int d = x / 2 * 3;
        EXPECT_LE(qGray(shown.pixel(d, 1)), 2) << d;
        EXPECT_GE(qGray(shown.pixel(d + 1, 1)), 100) << d + 1;
        EXPECT_LE(qGray(shown.pixel(d + 1, 1)), 155) << d + 1;
        EXPECT_GE(qGray(shown.pixel(d + 2, 1)), 253) << d + 2;
    }
}

TEST(NyxHostWidgetScale, AMousePositionBelongsToThePixelItLiesIn) {
    const std::pair<QPointF, QPoint> cases[] = {{{0.0, 0.0}, {0, 0}},
                                                {{0.67, 1.99}, {0, 1}},
                                                {{100.667, 3.0}, {100, 3}},
                                                {{-0.5, 2.5}, {-1, 2}}};
    for (auto [position, pixel] : cases)
        EXPECT_EQ(NyxHostWidget::PixelAt(position), pixel) << position.x() << "," << position.y();
}

} // namespace
