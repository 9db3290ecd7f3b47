/*
 * Builds the skin's tooltip label: frameless, shown without activation, boxed, with a placeholder
 * text and size, and coloured from a 0x00BBGGRR value.
 */
#include "app/qt/TooltipWindow.h"

TooltipWindow::TooltipWindow()
    : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("tooltip"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setText(QStringLiteral("-"));
    resize(100, 20);
    setColorRef(0x0000B8FF);
}

void TooltipWindow::setColorRef(std::uint32_t colorRef) {
    // Red is the low byte: 0x00332211 gives red 0x11, green 0x22, blue 0x33.
    const QColor color(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
    setStyleSheet(QStringLiteral("QLabel { color: black; background: %1; }").arg(color.name()));
}
