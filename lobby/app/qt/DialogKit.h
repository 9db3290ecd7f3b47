#pragma once

#include <QDialog>
#include <QFont>
#include <QString>
#include <functional>
#include <string>

class QDialogButtonBox;
class QLabel;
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
    // A line edit for a text the lobby sends. It refuses, as typed or
    // pasted, every character the lobby's code page cannot hold, and a
    // double quote unless `quotes` is set, and says why in the hint line.
    QLineEdit* textEdit(int control, int maxLength, bool quotes);
    // A text that goes between quotes on the game's command line.
    QLineEdit* quoteFreeEdit(int control, int maxLength) {
        return textEdit(control, maxLength, false);
    }
    // A quote-free text shown masked.
    QLineEdit* passwordEdit(int control, int maxLength);
    // Widens the field so that the text it holds now shows whole.
    static void fitText(QLineEdit* edit);
    // The line that tells why a typed character was refused ("<id>_hint"),
    // hidden until then and kept from then on; each dialog puts it above
    // its buttons.
    QLabel* hint();
    // Says in the hint line that `character` cannot be taken.
    void refused(char32_t character);
    // Wide enough for the caption too, so the window manager need not cut it.
    void showEvent(QShowEvent* event) override;

    const DialogContext& m_context;

private:
    int m_id;
    QPushButton* m_ok = nullptr;
    QLabel* m_hint = nullptr;
};

void centreOnScreen(QWidget* widget);
