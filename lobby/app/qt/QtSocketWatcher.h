#pragma once

#include "platform/SocketWatcher.h"

#include <map>
#include <memory>

class QSocketNotifier;

// Socket events from Qt's event loop: a notifier per socket. While the
// callback runs its notifier is off, so a message box opened by a packet
// reaction does not spin on the same data; what arrived meanwhile is
// reported afterwards.
class QtSocketWatcher : public platform::SocketWatcher {
public:
    QtSocketWatcher();
    ~QtSocketWatcher() override;

    bool Watch(platform::SocketHandle socket, platform::SocketCallback callback) override;
    void Unwatch(platform::SocketHandle socket) override;

private:
    struct Watch;
    void ready(platform::SocketHandle socket);

    std::map<platform::SocketHandle, std::unique_ptr<struct Watch>> m_watches;
};
