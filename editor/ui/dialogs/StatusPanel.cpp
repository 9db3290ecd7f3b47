#include "StatusPanel.h"

#include "DialogSupport.h"
#include "DialogTexts.h"

#include <QGridLayout>
#include <QLabel>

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
    setFixedWidth(kWidth);
    setAutoFillBackground(true);
    auto* grid = new QGridLayout(this);
    int line = 0;
    for (const Row& row : kRows) {
        for (int id : {row.label, row.number, row.limit}) {
            if (id == 0)
                continue;
            auto* label = new QLabel(this);
            label->setObjectName(ControlName(kId, id));
            grid->addWidget(label, line, id == row.label ? 0 : id == row.number ? 1 : 2);
        }
        ++line;
    }
    grid->setRowStretch(line, 1);
}

void StatusPanel::Fill(const CTessaroDoc& doc) {
    for (const auto& [id, text] : StatusPanelLabels())
        FindControl<QLabel>(this, kId, id)->setText(UiText(text));
    for (const auto& [id, text] : StatusPanelFields(doc))
        FindControl<QLabel>(this, kId, id)->setText(QString::fromStdString(text));
}
