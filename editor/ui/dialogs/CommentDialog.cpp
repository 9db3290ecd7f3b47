#include "CommentDialog.h"

#include "CTessaroDoc.h"
#include "CommentText.h"
#include "DialogSupport.h"
#include "EditorStrings.h"
#include "TypedText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>

CommentDialog::CommentDialog(QWidget* parent)
    : QDialog(parent), m_field(new QPlainTextEdit(this)), m_hint(new QLabel(this)) {
    setObjectName(QStringLiteral("d154"));
    m_field->setObjectName(ControlName(kId, 1053));
    // Return breaks the line; Tab goes on to the buttons.
    m_field->setTabChangesFocus(true);
    m_hint->setObjectName(ControlName(kId, kHintId));
    m_hint->setWordWrap(true);
    auto* label = new QLabel(this);
    label->setObjectName(ControlName(kId, 1085));
    connect(m_field, &QPlainTextEdit::textChanged, this, &CommentDialog::Limit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_field);
    layout->addWidget(m_hint);
    layout->addLayout(DialogButtons(this, kId));
}

// Drops typed or pasted text the comment cannot store (characters the code
// page lacks, bytes beyond its size), keeping the cursor, and says why.
void CommentDialog::Limit() {
    const std::u16string text = m_field->toPlainText().toStdU16String();
    const TypedText kept = KeepComment(text);
    if (kept.refusal == TextRefusal::None)
        return;
    // The hint stays for the rest of the run, so that it is seen even when
    // typing goes on.
    m_hint->setText(QString::fromStdString(CommentHint(kept)));
    const int dropped = static_cast<int>(text.size() - kept.text.size());
    const int position = std::clamp(m_field->textCursor().position() - dropped, 0,
                                    static_cast<int>(kept.text.size()));
    const QSignalBlocker block(m_field);
    m_field->setPlainText(QString::fromStdU16String(kept.text));
    QTextCursor cursor = m_field->textCursor();
    cursor.setPosition(position);
    m_field->setTextCursor(cursor);
}

int CommentDialog::exec() {
    // Texts are fetched on each run: the string table may have been reloaded.
    setWindowTitle(UiText(EditorString("g_stadtName", 4)));
    findChild<QLabel*>(ControlName(kId, 1085))->setText(UiText(EditorString("g_kommentar")));
    findChild<QPushButton*>(ControlName(kId, 1))->setText(UiText(EditorString("g_id_ok")));
    findChild<QPushButton*>(ControlName(kId, 2))->setText(UiText(EditorString("g_id_abbrechen")));
    if (m_doc)
        m_field->setPlainText(QString::fromStdU16String(
            CommentForField(m_doc->GetComment(), static_cast<unsigned>(g_CodePageApp))));
    m_hint->clear();
    return QDialog::exec();
}

void CommentDialog::accept() {
    if (m_doc)
        ApplyComment(*m_doc, m_field->toPlainText().toStdU16String());
    QDialog::accept();
}
