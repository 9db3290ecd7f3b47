#include "NyxHostWidget.h"

#include "NyxBinding.h"
#include "OffscreenGraphics.h"
#include "UiTestSupport.h"

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QPixmap>
#include <QTest>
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

// Run by ctest also with QT_SCALE_FACTOR 2 and 1.5: the frame keeps the
// widget's logical size and covers a whole multiple of it in device pixels.
TEST_F(NyxHostWidgetTest, OnDenseScreensFramesAreScaledByWholeFactors) {
    const uint32_t colour = 0xFF20A040u;
    widget->SetFrameSource([&] { DrawFrame(colour); });
    const QImage shown = widget->grab().toImage();
    const int scale = NyxHostWidget::IntegerScale(widget->devicePixelRatioF());
    const int w = widget->width() * scale, h = widget->height() * scale;
    ASSERT_GE(shown.width(), w);
    EXPECT_EQ(shown.pixel(w - 1, h - 1), colour);
    if (shown.width() > w) {
        EXPECT_EQ(shown.pixel(w, 0), 0xFF000000u);
    }
}

TEST(NyxHostWidgetScale, IsTheLargestWholeFactorNotAboveThePixelRatio) {
    const std::pair<qreal, int> cases[] = {{0.5, 1}, {1.0, 1},  {1.25, 1}, {1.5, 1},
                                           {2.0, 2}, {2.75, 2}, {3.0, 3}};
    for (auto [ratio, scale] : cases)
        EXPECT_EQ(NyxHostWidget::IntegerScale(ratio), scale) << ratio;
}

} // namespace
