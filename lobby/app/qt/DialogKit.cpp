#include "app/qt/DialogKit.h"

#include "app/qt/QtText.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>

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
    widget->setObjectName(QStringLiteral("%1_%2").arg(m_id).arg(control));
    widget->setFont(m_context.font);
}

QDialogButtonBox* LobbyDialog::okCancel(bool withCancel) {
    auto* box = new QDialogButtonBox(this);
    m_ok = named(box->addButton(m_context.tr("ButtonOK"), QDialogButtonBox::AcceptRole), 1);
    m_ok->setDefault(true);
    if (withCancel)
        named(box->addButton(m_context.tr("ButtonCancel"), QDialogButtonBox::RejectRole), 2);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    return box;
}

QLineEdit* LobbyDialog::quoteFreeEdit(int control, int maxLength) {
    auto* edit = named(new QLineEdit(this), control);
    edit->setMaxLength(maxLength);
    static const QRegularExpression noQuote(QStringLiteral("[^\"]*"));
    edit->setValidator(new QRegularExpressionValidator(noQuote, edit));
    return edit;
}

void LobbyDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (isWindow())
        centreOnScreen(this);
}

void centreOnScreen(QWidget* widget) {
    QScreen* screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = widget->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    widget->move(frame.topLeft());
}
