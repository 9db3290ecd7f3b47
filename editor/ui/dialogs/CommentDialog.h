// Dialog 154: the map's comment. The view keeps one instance for the
// program's life and hands it the document before each run. exec() shows
// the document's comment; OK stores the field's text in the editor's code
// page and marks the document modified when the comment changed.
#pragma once

#include <QDialog>

class CTessaroDoc;
class QLabel;
class QPlainTextEdit;

class CommentDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kId = 154;
    // Controls: the field d154_c1053 (at most 399 bytes in the editor's
    // code page, a line break counting two), label d154_c1085, the hint
    // under the field d154_c2000, OK d154_c1, Cancel d154_c2.
    explicit CommentDialog(QWidget* parent = nullptr);

    void SetDocument(CTessaroDoc* doc) { m_doc = doc; }
    // Fills the field from the document, then runs modally.
    int exec() override;
    void accept() override;

private:
    void Limit();

    CTessaroDoc* m_doc = nullptr;
    QPlainTextEdit* m_field;
    QLabel* m_hint;
};
