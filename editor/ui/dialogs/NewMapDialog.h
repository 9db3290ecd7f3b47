// Dialog 141: the town count of a new map. Run modally by File/New; OK makes
// the document a fresh map of the chosen count.
#pragma once

#include "CountRules.h"

#include <QDialog>

class CTessaroDoc;
class QLabel;

class NewMapDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kId = 141;
    // Controls: count field d141_c1019, "-" d141_c1020, "+" d141_c1021, label
    // 1063, OK d141_c1, Cancel d141_c2. `force` recomputes the budgets even
    // for an unchanged count (set once the view has shown a map).
    NewMapDialog(CTessaroDoc& doc, bool force, QWidget* parent = nullptr);

    int Count() const { return m_count.Count(); }

    // ResetMap and SetTownCount(count, force), then closes.
    void accept() override;

private:
    void ShowCount();

    CTessaroDoc& m_doc;
    bool m_force;
    NewMapCount m_count;
    QLabel* m_field;
};
