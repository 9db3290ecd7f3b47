#pragma once

#include "app/session/DesktopNotifier.h"

#include <QDBusConnection>

// Desktop notifications through the freedesktop notification service on
// the session bus. The call is sent without waiting for an answer: without
// a bus or a service nothing shows, nothing is reported and the lobby does
// not wait.
class DBusNoticeSender : public NoticeSender {
public:
    explicit DBusNoticeSender(QDBusConnection bus = QDBusConnection::sessionBus());

    void send(const std::string& summary, const std::string& body) override;

private:
    QDBusConnection m_bus;
};
