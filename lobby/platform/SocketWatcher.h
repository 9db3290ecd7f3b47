#pragma once

#include "platform/Sockets.h"

#include <functional>

namespace platform {

// The events a watched socket reports, with their Winsock numbers.
enum SocketEvent : int {
    kFdRead = 1,
    kFdClose = 32,
};

using SocketCallback = std::function<void(SocketHandle socket, int event)>;

// Delivers FD_READ and FD_CLOSE of a connected socket to one callback on the
// thread that runs the watcher's loop. A peer that closes the stream (or a
// broken connection) is FD_CLOSE once all data before it was read; data that
// arrives while the callback runs is reported again afterwards. Implemented
// by PollDriver (tests, tools) and by the application's event loop.
class SocketWatcher {
public:
    virtual ~SocketWatcher() = default;
    // Starts reporting events of `socket`; false when that is not possible.
    virtual bool Watch(SocketHandle socket, SocketCallback callback) = 0;
    // Stops reporting; safe to call from inside the callback.
    virtual void Unwatch(SocketHandle socket) = 0;
};

// Tells FD_READ from FD_CLOSE for a socket that poll() reported: peeks one
// byte without consuming it. Data means FD_READ; an orderly close or an
// error means FD_CLOSE; nothing at all (a spurious wake-up) means 0.
int ClassifyReadable(SocketHandle socket);

} // namespace platform
