/*
 * Runs start-up from its own event loop while the dialog stays hidden: a timer calls the
 * initialise step, then login repeats the login dialog until the server accepts, the player
 * cancels or connecting fails. Only a failure shows the dialog, and its OK hides it and tries the
 * login again. Each stage key shown is appended to the caller's list. done ends the dialog and the
 * loop together, so run returns the result.
 */
#include "app/qt/StartupDialog.h"

#include "app/qt/QtText.h"
#include "platform/process/RelayVariables.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

StartupDialog::StartupDialog(const DialogContext& context, const ServerAddress& defaultServer,
                             LoginChoice& choice, std::vector<std::string>& stages, Steps steps)
    : m_context(context), m_defaultServer(defaultServer), m_login(choice), m_stages(stages),
      m_steps(std::move(steps)) {
    setObjectName(QStringLiteral("106"));
    setWindowTitle(QString::fromLatin1(relay::kLobbyWindowName));
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("106_1014"));
    m_text->setAlignment(Qt::AlignCenter);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("106_1"));
    // Disabled until a connection fails, so OK can only retry after a failure.
    m_ok->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_ok);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        hide();
        // Deferred so the click handler returns before the modal login dialog starts its own loop.
        QTimer::singleShot(0, this, [this] { login(); });
    });
    stage("LoadConfig");
}

int StartupDialog::run() {
    QTimer::singleShot(100, this, [this] { firstTick(); });
    return m_loop.exec();
}

void StartupDialog::done(int result) {
    QDialog::done(result);
    // run waits on m_loop, not on the dialog, so it returns only once this exits it.
    m_loop.exit(result);
}

void StartupDialog::stage(const char* key) {
    m_stages.push_back(key);
    m_text->setText(qtText(m_context.text(key)));
}

void StartupDialog::firstTick() {
    if (!m_steps.initialise(*this)) {
        done(kFailed);
        return;
    }
    login();
}

void StartupDialog::login() {
    // A refused login comes back to the dialog with the server's reason,
    // so the player can change the name or the server.
    std::string refusal;
    LoginOutcome outcome = LoginOutcome::Refused;
    while (outcome == LoginOutcome::Refused) {
        LoginDialog login(m_context, m_defaultServer, m_login, this);
        if (!refusal.empty())
            login.showRefusal(refusal);
        // Any result but Accepted, such as a closed window, counts as cancelling.
        if (login.exec() != QDialog::Accepted) {
            reject();
            return;
        }
        m_login = login.choice();
        outcome = m_steps.connect(refusal);
    }
    if (outcome == LoginOutcome::LoggedIn) {
        accept();
        return;
    }
    stage("ConnectFailed");
    m_ok->setEnabled(true);
    show();
    centreOnScreen(this);
}
