/*
 * Builds the shared parts of the lobby dialogs: named controls in the dialog font, the OK/Cancel
 * box, line edits whose validator refuses unsendable characters, and sizing and centring on show.
 * The validator calls back into the owning dialog's refused(), which writes the "CharacterRefused"
 * text into a hint label made on first use. Object names join the dialog id and the control id, so
 * each control built here can be found by name.
 */
#include "app/qt/DialogKit.h"

#include "app/dispatch/DialogRules.h"
#include "app/qt/QtText.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QValidator>
#include <algorithm>
#include <functional>

namespace {

// Refuses a text with a character the field may not take, and reports it.
class SendableValidator : public QValidator {
public:
    SendableValidator(bool quotes, std::function<void(char32_t)> refused, QObject* parent)
        : QValidator(parent), m_quotes(quotes), m_refused(std::move(refused)) {}

    // The cursor position is ignored. Any refused character makes the whole text Invalid, so the
    // edit keeps its previous text, and the callback gets the character refusedCharacter returned.
    State validate(QString& input, int&) const override {
        const std::optional<char32_t> refused =
            dialogs::refusedCharacter(input.toStdU16String(), m_quotes);
        if (!refused)
            return Acceptable;
        m_refused(*refused);
        return Invalid;
    }

private:
    bool m_quotes;
    std::function<void(char32_t)> m_refused;
};

} // namespace

QString DialogContext::tr(const std::string& key) const {
    return qtText(text(key));
}

LobbyDialog::LobbyDialog(const DialogContext& context, int id, const std::string& captionKey,
                         QWidget* parent)
    : QDialog(parent), m_context(context), m_id(id) {
    setObjectName(QString::number(id));
    setFont(context.font);
    setWindowTitle(context.tr(captionKey));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void LobbyDialog::nameControl(QWidget* widget, int control) {
    // The dialog itself is named by its bare id and its controls by "<id>_<control>"; for example,
    // dialog 12 with control 3 gives "12_3".
    widget->setObjectName(QStringLiteral("%1_%2").arg(m_id).arg(control));
    widget->setFont(m_context.font);
}

QDialogButtonBox* LobbyDialog::okCancel(bool withCancel) {
    auto* box = new QDialogButtonBox(this);
    // OK is always control 1 and the default button, so Return accepts; Cancel, when asked for, is
    // control 2.
    m_ok = named(box->addButton(m_context.tr("ButtonOK"), QDialogButtonBox::AcceptRole), 1);
    m_ok->setDefault(true);
    if (withCancel)
        named(box->addButton(m_context.tr("ButtonCancel"), QDialogButtonBox::RejectRole), 2);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    return box;
}

QLineEdit* LobbyDialog::textEdit(int control, int maxLength, bool quotes) {
    auto* edit = named(new QLineEdit(this), control);
    edit->setMaxLength(maxLength);
    // The validator is parented to the edit, so it is deleted with it. The lambda reaches the
    // dialog, which also owns the edit.
    edit->setValidator(new SendableValidator(
        quotes, [this](char32_t c) { refused(c); }, edit));
    return edit;
}

QLineEdit* LobbyDialog::passwordEdit(int control, int maxLength) {
    QLineEdit* edit = quoteFreeEdit(control, maxLength);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

void LobbyDialog::fitText(QLineEdit* edit) {
    const QFontMetrics metrics(edit->font());
    // The width is the text's advance plus four average characters of slack, never below an
    // existing minimum; for example, a 120-pixel text at a 7-pixel average gives 148.
    edit->setMinimumWidth(std::max(edit->minimumWidth(), metrics.horizontalAdvance(edit->text()) +
                                                             4 * metrics.averageCharWidth()));
}

QLabel* LobbyDialog::hint() {
    // The label is created hidden on first use; refused() shows it and nothing here hides it
    // again.
    if (!m_hint) {
        m_hint = new QLabel(this);
        m_hint->setObjectName(QStringLiteral("%1_hint").arg(m_id));
        m_hint->setFont(m_context.font);
        m_hint->setWordWrap(true);
        m_hint->hide();
    }
    return m_hint;
}

void LobbyDialog::refused(char32_t character) {
    QString text = m_context.tr("CharacterRefused");
    // The key's text marks the character's place with %s. fromUcs4 keeps characters beyond the
    // 16-bit range whole.
    text.replace(QStringLiteral("%s"), QString::fromUcs4(&character, 1));
    hint()->setText(text);
    m_hint->show();
}

void LobbyDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog embedded in another widget keeps its size and place.
    if (!isWindow())
        return;
    // The caption's text, the window's icon and its buttons; the title
    // font is the window manager's, so allow for one a little larger.
    const QFontMetrics metrics(QGuiApplication::font());
    // The title's advance is enlarged by a quarter, then six line heights are added for the icon
    // and buttons; for example, a 200-pixel title with 16-pixel lines gives 250 + 96 = 346.
    const int caption = metrics.horizontalAdvance(windowTitle()) * 5 / 4 + 6 * metrics.height();
    if (width() < caption)
        resize(caption, height());
    centreOnScreen(this);
}

void centreOnScreen(QWidget* widget) {
    // Before the widget has a screen, the primary screen is used; with no screen at all the widget
    // stays put. The frame, including decorations, is centred on the available area.
    QScreen* screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = widget->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    widget->move(frame.topLeft());
}
