/*
 * Shared builders for the editor's dialogs: object names that join a dialog id and a control id,
 * and buttons named that way. FindControl finds controls again by these names.
 */
#include "DialogSupport.h"

#include "EditorStrings.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

// For example, dialog 152 and control 1018 give "d152_c1018".
QString ControlName(int dialog, int control) {
    return QStringLiteral("d%1_c%2").arg(dialog).arg(control);
}

QPushButton* MakeButton(int dialog, int control, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(ControlName(dialog, control));
    return button;
}

// Returns a layout with no parent. The caller must add it to its own layout.
QHBoxLayout* DialogButtons(QDialog* dialog, int dialogId, bool withCancel) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = MakeButton(dialogId, 1, UiText(EditorString("g_id_ok")), dialog);
    // Being the default button, OK answers Enter from any field.
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    row->addWidget(ok);
    if (withCancel) {
        auto* cancel = MakeButton(dialogId, 2, UiText(EditorString("g_id_abbrechen")), dialog);
        QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
        row->addWidget(cancel);
    }
    return row;
}
