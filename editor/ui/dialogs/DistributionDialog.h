// Dialog 152: the towns of the map with their types and production counts,
// sorted by name. Run modally by command 32783; changes nothing.
#pragma once

#include <QDialog>

class CTessaroDoc;

class DistributionDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kId = 152;
    // Controls: the list d152_c1018 (a QTreeWidget of three columns), OK d152_c1.
    DistributionDialog(const CTessaroDoc& doc, QWidget* parent = nullptr);
};
