// Helpers shared by the editor's dialogs: control names, text conversion
// between the editor's code page and Qt, and the OK/Cancel buttons.
#pragma once

#include "UiText.h"

#include <QString>
#include <QWidget>
#include <string>
#include <string_view>

class QDialog;
class QHBoxLayout;
class QPushButton;

// "d135_c1014": the dialog's id and the control's id, so that controls of
// the same id in different dialogs stay apart in one window.
QString ControlName(int dialog, int control);

// The hint label under a field that refused typed text; the dialog
// templates have no control of this id.
inline constexpr int kHintId = 2000;

// A push button named after its dialog and control id.
QPushButton* MakeButton(int dialog, int control, const QString& text, QWidget* parent);

// The row of OK (control 1, the default button, accepts) and, with
// `withCancel`, Cancel (control 2, rejects), texts from the string table.
QHBoxLayout* DialogButtons(QDialog* dialog, int dialogId, bool withCancel = true);

// The child of `root` named after `dialog` and `control`, or null.
template <typename T> T* FindControl(QWidget* root, int dialog, int control) {
    return root->findChild<T*>(ControlName(dialog, control));
}
