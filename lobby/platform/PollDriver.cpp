/*
 * Runs a poll() loop over a map of sockets and their callbacks. RunOnce rebuilds the poll list
 * from the map each round, so a socket watched from inside a callback is polled from the next
 * round on, while an unwatched one is skipped at once. Each ready socket is classified by peeking
 * one byte before its callback runs.
 */
#include "platform/PollDriver.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <vector>

namespace platform {

int ClassifyReadable(SocketHandle socket) {
    char byte;
    ssize_t count;
    do
        count = ::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    while (count < 0 && errno == EINTR);
    // Peeked data means readable, and no data yet means nothing to deliver. An orderly end (0
    // bytes) or any other error counts as closed.
    if (count > 0)
        return kFdRead;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return 0;
    return kFdClose;
}

bool PollDriver::Watch(SocketHandle socket, SocketCallback callback) {
    if (socket < 0 || !callback)
        return false;
    // Watching a socket again replaces its callback.
    m_watched[socket] = std::move(callback);
    return true;
}

void PollDriver::Unwatch(SocketHandle socket) {
    m_watched.erase(socket);
}

int PollDriver::RunOnce(int timeoutMs) {
    std::vector<pollfd> fds;
    for (const auto& entry : m_watched)
        fds.push_back({entry.first, POLLIN, 0});
    int ready;
    do
        ready = ::poll(fds.data(), fds.size(), timeoutMs);
    while (ready < 0 && errno == EINTR);
    if (ready < 0)
        return -1;
    int delivered = 0;
    for (const auto& fd : fds) {
        if (fd.revents == 0)
            continue;
        // A callback may have unwatched this socket (or every socket).
        auto found = m_watched.find(fd.fd);
        if (found == m_watched.end())
            continue;
        int event = ClassifyReadable(fd.fd);
        if (event == 0)
            continue;
        SocketCallback callback = found->second; // survives an Unwatch inside
        callback(fd.fd, event);
        ++delivered;
    }
    return delivered;
}

} // namespace platform
