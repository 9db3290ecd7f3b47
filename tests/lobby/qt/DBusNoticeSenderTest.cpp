// Desktop notifications reach the freedesktop notification service: a
// private message bus started here, with a stand-in for the service.
#include "app/qt/DBusNoticeSender.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Answers Notify as a notification service would and keeps the call.
class FakeNotificationService : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    // Every message is kept and claimed by returning true. A reply holding one unsigned value is
    // sent only when the caller asked for one, which lets the last check see whether the sender
    // waited.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        calls.push_back(message);
        if (message.isReplyRequired())
            connection.send(message.createReply(QVariantList{7u}));
        return true;
    }
    std::vector<QDBusMessage> calls;
};

class DBusNoticeSenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test is skipped, not failed, on a machine without dbus-daemon.
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed (scripts/deps installs it)";
        // This starts a private session bus that stays in the foreground, so QProcess owns it, and
        // prints its address on standard output.
        m_daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                QStringLiteral("--print-address=1")});
        ASSERT_TRUE(m_daemon.waitForStarted());
        // The first line the daemon prints is the bus address. The wait gives up after 10000 ms.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_daemon.canReadLine(); }, 10000));
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        ASSERT_FALSE(m_address.isEmpty());
    }
    void TearDown() override {
        // The named connections are dropped before the daemon is killed, and waitForFinished reaps
        // it.
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
        QDBusConnection::disconnectFromBus(QStringLiteral("lobby"));
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
    // Each name gives a separate connection, so the lobby's call really crosses the bus to reach
    // the service.
    QDBusConnection Bus(const QString& name) {
        return QDBusConnection::connectToBus(m_address, name);
    }

    QProcess m_daemon;
    QString m_address;
};

TEST_F(DBusNoticeSenderTest, SendsNotifyWithSenderAndEscapedTextAndWaitsForNoAnswer) {
    QDBusConnection service = Bus(QStringLiteral("service"));
    ASSERT_TRUE(service.isConnected());
    FakeNotificationService fake;
    ASSERT_TRUE(
        service.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &fake));
    // The well-known name is taken after the object is registered, so any call routed to the name
    // finds the object.
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.Notifications")));

    DBusNoticeSender sender(Bus(QStringLiteral("lobby")));
    // Windows-1252 bytes as the lobby holds them: "Grüße".
    sender.send("anna sends you a private message", "Gr\xfc\xdf"
                                                    "e <b>&</b>");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fake.calls.empty(); }, 10000));

    const QDBusMessage& call = fake.calls.front();
    EXPECT_EQ(call.interface(), QStringLiteral("org.freedesktop.Notifications"));
    EXPECT_EQ(call.member(), QStringLiteral("Notify"));
    // The signature fixes the eight Notify arguments. Index 1 is the id to replace, where 0 asks
    // for a new notice, and index 7 is the timeout, where -1 leaves it to the service.
    EXPECT_EQ(call.signature(), QStringLiteral("susssasa{sv}i"));
    const QVariantList args = call.arguments();
    ASSERT_EQ(args.size(), 8);
    EXPECT_EQ(args[0].toString(), QStringLiteral("morvex"));
    EXPECT_EQ(args[1].toUInt(), 0u);
    EXPECT_EQ(args[3].toString(), QStringLiteral("anna sends you a private message"));
    // The body arrives as Unicode, and the markup characters are escaped as entities so the
    // service shows them as text.
    EXPECT_EQ(args[4].toString(), QStringLiteral(u"Grüße &lt;b&gt;&amp;&lt;/b&gt;"));
    EXPECT_EQ(args[7].toInt(), -1);
    // The lobby never waits for the service's answer.
    EXPECT_FALSE(call.isReplyRequired());
}

} // namespace
