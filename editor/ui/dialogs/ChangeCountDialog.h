// Dialog 140: a new town count for the current map, listing the productions
// a smaller count would not hold. Run modally by command 32775. OK sets the
// count and marks the document modified (the document's observers hear of
// it); the caller then refreshes the status panel.
#pragma once

#include "CountRules.h"

#include <QDialog>

class CTessaroDoc;
class Prompter;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class ChangeCountDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kId = 140;
    // Controls: current count d140_c1041, new count (editable) d140_c1028,
    // "-" d140_c7, "+" d140_c5, list d140_c1018, labels 1059..1062, OK d140_c1,
    // Cancel d140_c2.
    ChangeCountDialog(CTessaroDoc& doc, Prompter& prompter, QWidget* parent = nullptr);

    int Count() const { return m_change.Count(); }

    void accept() override;

private:
    void ShowCount();
    void ShowLines();

    CTessaroDoc& m_doc;
    Prompter& m_prompter;
    TownCountChange m_change;
    QLineEdit* m_field;
    QListWidget* m_list;
    QPushButton* m_ok;
};
