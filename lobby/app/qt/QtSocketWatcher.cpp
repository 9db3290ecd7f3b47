/*
 * Keeps one read notifier and one callback per socket handle in m_watches. Qt's activation leads
 * to ready(), which switches the notifier off, classifies the socket and calls back. It switches
 * the notifier on again only if that same watch still stands afterwards.
 */
#include "app/qt/QtSocketWatcher.h"

#include <QSocketNotifier>

struct QtSocketWatcher::Watch {
    QSocketNotifier* notifier = nullptr;
    platform::SocketCallback callback;
};

QtSocketWatcher::QtSocketWatcher() = default;

QtSocketWatcher::~QtSocketWatcher() {
    for (auto& [socket, watch] : m_watches)
        delete watch->notifier;
}

bool QtSocketWatcher::Watch(platform::SocketHandle socket, platform::SocketCallback callback) {
    if (socket == platform::kInvalidSocket)
        return false;
    // Watching a handle twice replaces the old notifier and callback rather than keeping both.
    Unwatch(socket);
    auto watch = std::make_unique<struct Watch>();
    watch->notifier = new QSocketNotifier(socket, QSocketNotifier::Read);
    watch->callback = std::move(callback);
    QObject::connect(watch->notifier, &QSocketNotifier::activated,
                     [this, socket] { ready(socket); });
    m_watches[socket] = std::move(watch);
    return true;
}

void QtSocketWatcher::Unwatch(platform::SocketHandle socket) {
    auto it = m_watches.find(socket);
    if (it == m_watches.end())
        return;
    // May run inside the notifier's own signal: let the loop delete it.
    it->second->notifier->setEnabled(false);
    it->second->notifier->deleteLater();
    m_watches.erase(it);
}

void QtSocketWatcher::ready(platform::SocketHandle socket) {
    auto it = m_watches.find(socket);
    if (it == m_watches.end())
        return;
    QSocketNotifier* notifier = it->second->notifier;
    notifier->setEnabled(false);
    // A result of 0 means there is nothing to report, and the callback is skipped.
    const int event = platform::ClassifyReadable(socket);
    if (event != 0) {
        // Copied because the callback may unwatch its own socket, which destroys the Watch holding
        // the stored callback while it runs.
        platform::SocketCallback callback = it->second->callback;
        callback(socket, event);
    }
    // The callback may have stopped watching, or watched the number anew.
    it = m_watches.find(socket);
    // If the callback unwatched and then watched the same handle, the new entry has its own fresh
    // notifier; the old one, pending deletion, must stay off.
    if (it != m_watches.end() && it->second->notifier == notifier)
        notifier->setEnabled(true);
}
