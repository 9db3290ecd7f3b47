#include "DistributionDialog.h"

#include "DialogSupport.h"
#include "DialogTexts.h"
#include "EditorStrings.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

DistributionDialog::DistributionDialog(const CTessaroDoc& doc, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("d152"));
    setWindowTitle(UiText(EditorString("g_stadtVert", 6)));
    auto* list = new QTreeWidget(this);
    list->setObjectName(ControlName(kId, 1018));
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSortingEnabled(false); // the rows come sorted by name
    list->header()->setSectionsClickable(false);
    list->setHeaderLabels({UiText(EditorString("g_stadtVert", 0)),
                           UiText(EditorString("g_stadtVert", 1)),
                           UiText(EditorString("g_stadtVert", 2))});
    const int widths[] = {100, 90, 160};
    for (int column = 0; column < 3; ++column)
        list->setColumnWidth(column, widths[column]);
    list->headerItem()->setTextAlignment(2, Qt::AlignCenter);
    for (const DistributionRow& row : DistributionRows(doc)) {
        auto* item = new QTreeWidgetItem(
            list, {UiText(row.name), UiText(row.type), QString::fromStdString(row.productions)});
        item->setTextAlignment(2, Qt::AlignCenter);
    }
    list->setMinimumWidth(100 + 90 + 160 + 8);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addLayout(DialogButtons(this, kId, false));
}
