#pragma once

#include <QDialog>
#include <QFont>
#include <QString>
#include <functional>
#include <string>

class QDialogButtonBox;
class QLineEdit;
class QPushButton;

// What every lobby dialog is given: its texts by key and the dialog font.
struct DialogContext {
    std::function<std::string(const std::string& key)> text;
    QFont font;

    QString tr(const std::string& key) const;
};

// The common behaviour of the lobby's dialogs: control ids as object names
// ("<dialog>_<control>", so tests find them), the dialog font on every
// control, the caption from the texts, and centring on the screen.
class LobbyDialog : public QDialog {
public:
    LobbyDialog(const DialogContext& context, int id, const std::string& captionKey,
                QWidget* parent = nullptr);

    int dialogId() const { return m_id; }

protected:
    // Names a control by its id and gives it the dialog font.
    template <typename W> W* named(W* widget, int control) {
        nameControl(widget, control);
        return widget;
    }
    void nameControl(QWidget* widget, int control);
    // OK (1) and Cancel (2) with the texts "ButtonOK" and "ButtonCancel".
    QDialogButtonBox* okCancel(bool withCancel = true);
    QPushButton* okButton() const { return m_ok; }
    // A line edit that takes no double quote: its text goes between
    // quotes on the game's command line.
    QLineEdit* quoteFreeEdit(int control, int maxLength);
    void showEvent(QShowEvent* event) override;

    const DialogContext& m_context;

private:
    int m_id;
    QPushButton* m_ok = nullptr;
};

void centreOnScreen(QWidget* widget);
