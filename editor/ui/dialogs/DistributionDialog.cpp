#include "DistributionDialog.h"

#include "DialogSupport.h"
#include "DialogTexts.h"
#include "EditorStrings.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Town names in the order of the user's language ("Göteborg" before
// "Groningen"); a locale without a language (C, POSIX) orders them as the
// editor's own language, German, does.
QCollator TownNameCollator() {
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::German, QLocale::Germany);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

struct Row {
    QString name, type, productions;
};

std::vector<Row> SortedRows(const CTessaroDoc& doc) {
    std::vector<Row> rows;
    for (const DistributionRow& row : DistributionRows(doc))
        rows.push_back(
            {UiText(row.name), UiText(row.type), QString::fromStdString(row.productions)});
    const QCollator collator = TownNameCollator();
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return rows;
}

} // namespace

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
    list->headerItem()->setTextAlignment(2, Qt::AlignCenter);
    for (const Row& row : SortedRows(doc)) {
        auto* item = new QTreeWidgetItem(list, {row.name, row.type, row.productions});
        item->setTextAlignment(2, Qt::AlignCenter);
    }
    // Each column as wide as its title and its texts, at least as wide as
    // the dialog's template has it; the list shows them all side by side.
    const int templateWidths[] = {100, 90, 160};
    int width = 0;
    for (int column = 0; column < 3; ++column) {
        list->resizeColumnToContents(column);
        list->setColumnWidth(column, std::max(list->columnWidth(column), templateWidths[column]));
        width += list->columnWidth(column);
    }
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setMinimumWidth(width + 2 * list->frameWidth() +
                          list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addLayout(DialogButtons(this, kId, false));
}
