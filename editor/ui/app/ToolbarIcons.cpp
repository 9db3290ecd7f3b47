#include "ToolbarIcons.h"

#include "CommandIds.h"

#include <QPainter>
#include <QPixmap>

namespace {

const char* ThemeName(int id) {
    switch (id) {
    case cmd::FileNew:
        return "document-new";
    case cmd::FileOpen:
        return "document-open";
    case cmd::FileSave:
        return "document-save";
    case cmd::Help:
        return "help-contents";
    default:
        return nullptr;
    }
}

// A map-coloured tile with a short mark: the editor's own commands have no
// standard picture.
QIcon Drawn(int id) {
    QString mark;
    QColor colour(40, 90, 150);
    switch (id) {
    case cmd::FileNew:
        mark = "+";
        break;
    case cmd::FileOpen:
        mark = "O";
        break;
    case cmd::FileSave:
        mark = "S";
        break;
    case cmd::Export:
        mark = "\u2192";
        colour = QColor(30, 120, 60);
        break;
    case cmd::Import:
        mark = "\u2190";
        colour = QColor(30, 120, 60);
        break;
    case cmd::TownCount:
        mark = "#";
        colour = QColor(150, 100, 30);
        break;
    case cmd::DistributeTowns:
        mark = "St";
        colour = QColor(150, 60, 40);
        break;
    case cmd::DistributeProductions:
        mark = "Wa";
        colour = QColor(150, 60, 40);
        break;
    case cmd::TownDistribution:
        mark = "\u2261";
        colour = QColor(90, 60, 140);
        break;
    case cmd::Help:
        mark = "?";
        break;
    default:
        break;
    }
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(colour.darker());
    painter.drawRoundedRect(QRectF(2.5, 2.5, 27, 27), 5, 5);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(mark.size() > 1 ? 13 : 18);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, mark);
    return QIcon(pixmap);
}

} // namespace

QIcon ToolbarIcon(int commandId) {
    if (const char* name = ThemeName(commandId); name && QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    return Drawn(commandId);
}
