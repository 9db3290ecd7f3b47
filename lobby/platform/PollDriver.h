#pragma once

#include "platform/SocketWatcher.h"

#include <map>

namespace platform {

// A poll() loop for tests and command-line tools: RunOnce waits for the
// watched sockets and calls their callbacks, one event per socket and round.
class PollDriver : public SocketWatcher {
public:
    bool Watch(SocketHandle socket, SocketCallback callback) override;
    void Unwatch(SocketHandle socket) override;
    bool IsWatching(SocketHandle socket) const { return m_watched.count(socket) != 0; }

    // Waits up to `timeoutMs` (-1: without end) and delivers what is ready.
    // Answers the number of events delivered, or -1 when poll() failed.
    int RunOnce(int timeoutMs);

private:
    std::map<SocketHandle, SocketCallback> m_watched;
};

} // namespace platform
