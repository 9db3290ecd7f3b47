/*
 * Gives each command a toolbar icon. For New, Open, Save and Help, it uses the desktop theme's
 * standard icon when the theme has one. Every other case gets a 32 × 32 rounded tile painted here
 * in the command's colour, with a short white mark from kDrawings.
 */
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
        // Every other id always gets a drawn icon.
        return nullptr;
    }
}

struct Drawing {
    int id;
    const char16_t* mark;
    QRgb colour;
};

// The editor's own commands have no standard picture: a coloured tile with
// a short mark.
constexpr Drawing kDrawings[] = {{cmd::FileNew, u"+", 0x285A96},
                                 {cmd::FileOpen, u"O", 0x285A96},
                                 {cmd::FileSave, u"S", 0x285A96},
                                 {cmd::Export, u"\u2192", 0x1E783C},
                                 {cmd::Import, u"\u2190", 0x1E783C},
                                 {cmd::TownCount, u"#", 0x96641E},
                                 {cmd::DistributeTowns, u"St", 0x963C28},
                                 {cmd::DistributeProductions, u"Wa", 0x963C28},
                                 {cmd::TownDistribution, u"\u2261", 0x5A3C8C},
                                 {cmd::Help, u"?", 0x285A96}};

QIcon Drawn(int id) {
    QString mark;
    QColor colour(0x285A96);
    // The loop does not break, so the last match wins; an id not in the table keeps the default
    // colour and no mark, giving a plain tile.
    for (const Drawing& drawing : kDrawings)
        if (drawing.id == id) {
            mark = QString::fromUtf16(drawing.mark);
            colour = QColor(drawing.colour);
        }
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(colour.darker());
    // The half-pixel offset puts the antialiased outline on pixel centres, and the 27-pixel tile
    // stays inside the 32-pixel picture.
    painter.drawRoundedRect(QRectF(2.5, 2.5, 27, 27), 5, 5);
    QFont font = painter.font();
    font.setBold(true);
    // Two-character marks such as "St" get 13 pixels, and single ones get 18.
    font.setPixelSize(mark.size() > 1 ? 13 : 18);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, mark);
    return QIcon(pixmap);
}

} // namespace

QIcon ToolbarIcon(int commandId) {
    // The theme icon is used only when the command has a name and the current theme provides that
    // icon.
    if (const char* name = ThemeName(commandId); name && QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    return Drawn(commandId);
}
