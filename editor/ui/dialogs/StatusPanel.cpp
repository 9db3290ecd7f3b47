#include "StatusPanel.h"

#include "DialogSupport.h"
#include "DialogTexts.h"

#include <QGridLayout>
#include <QLabel>
#include <QWheelEvent>
#include <algorithm>

namespace {

// Rows of the panel: label, count, limit (0: none).
struct Row {
    int label, number, limit;
};
constexpr Row kRows[] = {
    {1068, 1034, 0},    {1089, 1035, 1047}, {1090, 1038, 1048},
    {1091, 1039, 1049}, {1092, 1036, 0},    {1093, 1037, 0},
};

} // namespace

StatusPanel::StatusPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("d130"));
    setAutoFillBackground(true);
    auto* grid = new QGridLayout(this);
    int line = 0;
    for (const Row& row : kRows) {
        for (int id : {row.label, row.number, row.limit}) {
            if (id == 0)
                continue;
            auto* label = new QLabel(this);
            label->setObjectName(ControlName(kId, id));
            // Room for the widest number the map has ("/ 24", "1144").
            if (id != row.label)
                label->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("/ 8888")));
            grid->addWidget(label, line, id == row.label ? 0 : id == row.number ? 1 : 2);
        }
        ++line;
    }
    grid->setRowStretch(line, 1);
    grid->setColumnStretch(2, 1);
    // The labels are known now: the panel's width follows from them.
    for (const auto& [id, text] : StatusPanelLabels())
        FindControl<QLabel>(this, kId, id)->setText(UiText(text));
}

int StatusPanel::PanelWidth() const {
    // Texts set since the layout last ran count too.
    layout()->invalidate();
    layout()->activate();
    return std::max(kWidth, minimumSizeHint().width());
}

void StatusPanel::Fill(const CTessaroDoc& doc) {
    for (const auto& [id, text] : StatusPanelLabels())
        FindControl<QLabel>(this, kId, id)->setText(UiText(text));
    for (const auto& [id, text] : StatusPanelFields(doc))
        FindControl<QLabel>(this, kId, id)->setText(QString::fromStdString(text));
}

void StatusPanel::wheelEvent(QWheelEvent* event) {
    event->accept();
}
