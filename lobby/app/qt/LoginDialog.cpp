/*
 * Builds the login form of user name, password and server, and turns the fields into a LoginChoice
 * when OK is pressed. The server box holds a single list entry whose item data carries the default
 * host and port; the user can also type an address, which accept parses instead. The constructor
 * refills the fields from the previous attempt, and showRefusal lets the caller put the server's
 * refusal into the same dialog before running it again.
 */
#include "app/qt/LoginDialog.h"

#include "app/qt/QtText.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The display name of the list entry, also compared with the previous choice so that an earlier
// pick of the list entry is not put back as typed text.
const char* const kDefaultServerName = "Servidor de partidas";

// Host and port of a list entry, kept as its item data; the Q_DECLARE_METATYPE below lets QVariant
// hold it.
struct ServerEntry {
    QString host;
    int port;
};

} // namespace

Q_DECLARE_METATYPE(ServerEntry)

LoginDialog::LoginDialog(const DialogContext& context, const ServerAddress& defaultServer,
                         const LoginChoice& previous, QWidget* parent)
    : LobbyDialog(context, 104, "LoginTitle", parent) {
    m_name = quoteFreeEdit(1005, kMaxName);
    m_password = passwordEdit(1006, kMaxPassword);
    m_server = named(new QComboBox(this), 1007);
    // NoInsert keeps typed text out of the list, so accept can tell a typed address from the entry
    // by comparing texts.
    m_server->setEditable(true);
    m_server->setInsertPolicy(QComboBox::NoInsert);
    m_server->addItem(
        QString::fromLatin1(kDefaultServerName),
        QVariant::fromValue(ServerEntry{qtText(defaultServer.host), defaultServer.port}));
    m_server->setCurrentIndex(0);
    // A typed address without a port falls back to this port in accept.
    m_choice.port = defaultServer.port;

    auto* form = new QFormLayout;
    form->addRow(named(new QLabel(context.tr("LoginUserName")), 1036), m_name);
    form->addRow(named(new QLabel(context.tr("LoginPassword")), 1037), m_password);
    form->addRow(named(new QLabel(context.tr("LoginServer")), 1038), m_server);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(hint());
    layout->addWidget(okCancel());

    connect(m_name, &QLineEdit::textChanged, this, &LoginDialog::nameChanged);
    m_name->setText(qtText(previous.userName));
    m_password->setText(qtText(previous.password));
    // Only a typed server comes back as edit text; an empty host or the list entry leaves index 0
    // showing.
    if (!previous.host.empty() && previous.displayName != kDefaultServerName)
        m_server->setEditText(qtText(previous.displayName));
    // setText with an unchanged (empty) text emits no textChanged, so the OK state is set here by
    // hand.
    nameChanged();
    m_name->setFocus();
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

void LoginDialog::showRefusal(const std::string& message) {
    hint()->setText(qtText(message));
    hint()->show();
    // Selecting the name lets the next keystroke replace it.
    m_name->selectAll();
}

void LoginDialog::nameChanged() {
    okButton()->setEnabled(!m_name->text().isEmpty());
}

void LoginDialog::accept() {
    // Guards any path to accept, not only the OK button that nameChanged disables.
    if (m_name->text().isEmpty())
        return;
    m_choice.userName = ansiText(m_name->text());
    m_choice.password = ansiText(m_password->text());
    const int index = m_server->currentIndex();
    const QString typed = m_server->currentText();
    if (index >= 0 && typed == m_server->itemText(index)) {
        const auto entry = m_server->itemData(index).value<ServerEntry>();
        m_choice.host = ansiText(entry.host);
        m_choice.displayName = ansiText(m_server->itemText(index));
        m_choice.port = static_cast<std::uint16_t>(entry.port);
    } else {
        // A typed server is both host and display name; "host:port" and
        // "[v6]:port" also set the port, else the port stays as it was.
        m_choice.displayName = ansiText(typed);
        ServerAddress typedAddress;
        // E.g. typed "host:4000" gives host "host" and port 4000; typed "host" keeps the port from
        // the constructor.
        if (parseServerAddress(m_choice.displayName, typedAddress) && typedAddress.portGiven) {
            m_choice.host = typedAddress.host;
            m_choice.port = typedAddress.port;
        } else {
            m_choice.host = m_choice.displayName;
        }
    }
    QDialog::accept();
}
