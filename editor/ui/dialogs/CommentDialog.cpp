#include "CommentDialog.h"

#include "CTessaroDoc.h"
#include "CommentText.h"
#include "DialogSupport.h"
#include "EditorStrings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QVBoxLayout>

CommentDialog::CommentDialog(QWidget* parent) : QDialog(parent), m_field(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("d154"));
    m_field->setObjectName(ControlName(kId, 1053));
    auto* label = new QLabel(this);
    label->setObjectName(ControlName(kId, 1085));
    connect(m_field, &QPlainTextEdit::textChanged, this, &CommentDialog::Limit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_field);
    layout->addLayout(DialogButtons(this, kId));
}

// Cuts typed or pasted text to the field's limit, keeping the cursor.
void CommentDialog::Limit() {
    const std::u16string text = m_field->toPlainText().toStdU16String();
    const std::size_t keep = CommentFieldLength(text);
    if (keep == text.size())
        return;
    const int position = std::min(m_field->textCursor().position(), static_cast<int>(keep));
    const QSignalBlocker block(m_field);
    m_field->setPlainText(QString::fromStdU16String(text.substr(0, keep)));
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
    return QDialog::exec();
}

void CommentDialog::accept() {
    if (m_doc)
        ApplyComment(*m_doc, m_field->toPlainText().toStdU16String());
    QDialog::accept();
}
