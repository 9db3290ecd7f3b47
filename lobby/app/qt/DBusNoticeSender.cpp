#include "app/qt/DBusNoticeSender.h"

#include "app/qt/QtText.h"

#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

DBusNoticeSender::DBusNoticeSender(QDBusConnection bus) : m_bus(std::move(bus)) {}

void DBusNoticeSender::send(const std::string& summary, const std::string& body) {
    if (!m_bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // app name, replaces id, icon, summary, body, actions, hints, timeout
    // (-1: the service's own).
    // A service may read the body as markup: a player's "<" stays text.
    call << QStringLiteral("morvex") << 0u << QStringLiteral("morvex") << qtText(summary)
         << qtText(body).toHtmlEscaped() << QStringList() << QVariantMap() << -1;
    // send() marks the call as wanting no reply and returns at once: no
    // answer is awaited, and no error comes back when nobody serves it.
    m_bus.send(call);
}
