/*
 * Fixed notice with one word-wrapped text from the string table and a single centred OK button. It
 * is built by hand rather than with DialogButtons, so it has no Cancel button.
 */
#include "NoticeDialog.h"

#include "DialogSupport.h"
#include "EditorStrings.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

NoticeDialog::NoticeDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("d147"));
    // Unlike the other titles, this title is a literal and not taken from the string table.
    setWindowTitle(QStringLiteral("Hinweis"));
    auto* text = new QLabel(UiText(EditorString("g_maxFactorys")), this);
    text->setObjectName(ControlName(kId, 0xFFFF));
    text->setWordWrap(true);
    // The button text is a literal too, not the "g_id_ok" string that DialogButtons uses.
    auto* ok = MakeButton(kId, 1, QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
}
