/*
 * Wraps the POSIX socket calls the lobby needs so that each failure stores a Winsock code through
 * SetLastSocketError and answers kSocketError, kInvalidSocket or nothing. Calls that can be
 * interrupted by a signal are retried on EINTR. A connect with a time limit switches the socket to
 * non-blocking, starts the connect, waits for it with poll and then makes the socket blocking
 * again. A host lookup with a time limit runs on a detached thread and shares its result through a
 * shared_ptr, so a caller that stops waiting leaves nothing dangling.
 */
#include "platform/Sockets.h"

#include "platform/SocketError.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

// Called straight after the failed system call, while errno still holds that call's error.
void SetErrnoError() {
    SetLastSocketError(WinsockCodeFromErrno(errno));
}

// Resolver errors are EAI_ values, not errno values, so they need their own mapping; any code not
// listed, such as EAI_NONAME, becomes kWsaHostNotFound.
int CodeFromResolver(int error) {
    switch (error) {
    case EAI_AGAIN:
        return kWsaTryAgain;
    case EAI_FAIL:
        return kWsaNoRecovery;
    case EAI_NODATA:
    case EAI_ADDRFAMILY:
        return kWsaNoData;
    default:
        return kWsaHostNotFound;
    }
}

SocketHandle CreateSocket(int family) {
    // SOCK_CLOEXEC keeps the socket out of any program this process starts with exec.
    SocketHandle handle = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (handle < 0) {
        SetErrnoError();
        return kInvalidSocket;
    }
    return handle;
}

// Changes only O_NONBLOCK and skips the second fcntl when the flag already has the wanted state;
// on failure errno is left from fcntl for the caller to read.
bool SetBlocking(SocketHandle socket, bool blocking) {
    const int flags = ::fcntl(socket, F_GETFL);
    if (flags < 0)
        return false;
    const int wanted = blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK;
    return wanted == flags || ::fcntl(socket, F_SETFL, wanted) == 0;
}

// Waits for a connect under way to finish; its errno (0 when connected),
// ETIMEDOUT when the limit passed first.
int AwaitConnect(SocketHandle socket, int limitMs) {
    using Clock = std::chrono::steady_clock;
    // One deadline for the whole wait, so a poll retried after EINTR waits only for what is left:
    // with a limit of 500 ms interrupted after 200 ms, the next poll gets about 300.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd entry{socket, POLLOUT, 0};
        // Once the deadline has passed, poll gets 0 and returns at once, so the answer is
        // ETIMEDOUT unless the socket became writable.
        const int ready = ::poll(&entry, 1, left > 0 ? static_cast<int>(left) : 0);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return errno;
        if (ready == 0)
            return ETIMEDOUT;
        // Writable means the connect has finished, whether it succeeded or failed; SO_ERROR tells
        // which: 0 when connected, otherwise an errno value such as ECONNREFUSED.
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) < 0)
            return errno;
        return error;
    }
}

// Answers an errno value (0 on success) rather than setting the last error; ConnectTo converts it.
int BlockingConnect(SocketHandle socket, const sockaddr* peer, socklen_t size) {
    int result;
    do
        result = ::connect(socket, peer, size);
    while (result < 0 && errno == EINTR);
    return result < 0 ? errno : 0;
}

// A connect that does not block: started, then awaited with poll.
int LimitedConnect(SocketHandle socket, const sockaddr* peer, socklen_t size, int limitMs) {
    if (!SetBlocking(socket, false))
        return errno;
    int error = 0;
    // A non-blocking connect may finish at once, leaving error at 0; EINPROGRESS means it is under
    // way and must be awaited.
    if (::connect(socket, peer, size) < 0)
        error = errno == EINPROGRESS ? AwaitConnect(socket, limitMs) : errno;
    // Blocking mode is restored after a failure too. Its own errno is kept only when the connect
    // succeeded, so a connect error is never overwritten.
    if (!SetBlocking(socket, true) && error == 0)
        error = errno;
    return error;
}

// Peer is sockaddr_in or sockaddr_in6, so sizeof peer is the right address length for each. A
// negative limit (kNoTimeLimit) takes the blocking path; a limit of 0 times out unless the connect
// completes at once.
template <typename Peer> int ConnectTo(SocketHandle socket, const Peer& peer, int limitMs) {
    const auto* address = reinterpret_cast<const sockaddr*>(&peer);
    const int error = limitMs < 0 ? BlockingConnect(socket, address, sizeof peer)
                                  : LimitedConnect(socket, address, sizeof peer, limitMs);
    if (error != 0) {
        SetLastSocketError(WinsockCodeFromErrno(error));
        return static_cast<int>(kSocketError);
    }
    return 0;
}

// getaddrinfo's answer for an IPv4 host: its error, 0 with the address.
int LookUpHost(const char* name, std::uint32_t& address) {
    // AF_INET limits the answers to IPv4, so ai_addr is a sockaddr_in; only the first answer is
    // used.
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int error = ::getaddrinfo(name, nullptr, &hints, &found);
    if (error != 0)
        return error;
    address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(found);
    return 0;
}

// A lookup on a thread of its own, shared with the caller until both are
// done with it: a caller that gave up leaves it to the thread.
struct PendingLookup {
    // Guards the other fields, which the lookup thread writes and the waiting caller reads.
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    int error = 0;
    std::uint32_t address = 0;
};

int LookUpHostWithin(const std::string& name, std::uint32_t& address, int limitMs) {
    // The thread holds its own shared_ptr and its own copy of the name, so both stay valid after a
    // caller that timed out has returned.
    auto lookup = std::make_shared<PendingLookup>();
    std::thread([lookup, name] {
        std::uint32_t found = 0;
        const int error = LookUpHost(name.c_str(), found);
        std::lock_guard lock(lookup->mutex);
        lookup->error = error;
        lookup->address = found;
        lookup->done = true;
        lookup->finished.notify_all();
    }).detach();
    std::unique_lock lock(lookup->mutex);
    // The predicate covers a lookup that finished before the wait began, and spurious wake-ups; a
    // timeout answers EAI_AGAIN, which becomes kWsaTryAgain.
    if (!lookup->finished.wait_for(lock, std::chrono::milliseconds(limitMs),
                                   [&] { return lookup->done; }))
        return EAI_AGAIN;
    address = lookup->address;
    return lookup->error;
}

} // namespace

SocketHandle CreateTcpSocket() {
    return CreateSocket(AF_INET);
}

SocketHandle CreateTcp6Socket() {
    return CreateSocket(AF_INET6);
}

int Connect(SocketHandle socket, std::uint32_t address, std::uint16_t port, int limitMs) {
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address;
    return ConnectTo(socket, peer, limitMs);
}

int Connect(SocketHandle socket, const Ipv6Address& address, std::uint16_t port, int limitMs) {
    sockaddr_in6 peer{};
    peer.sin6_family = AF_INET6;
    peer.sin6_port = htons(port);
    std::memcpy(&peer.sin6_addr, address.bytes.data(), address.bytes.size());
    peer.sin6_scope_id = address.scope;
    return ConnectTo(socket, peer, limitMs);
}

// MSG_DONTWAIT makes only this call non-blocking while the socket stays blocking; with nothing
// waiting, recv fails and the error is recorded.
long Receive(SocketHandle socket, void* buffer, std::size_t size) {
    ssize_t count;
    do
        count = ::recv(socket, buffer, size, MSG_DONTWAIT);
    while (count < 0 && errno == EINTR);
    if (count < 0) {
        SetErrnoError();
        return kSocketError;
    }
    return static_cast<long>(count);
}

// MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of a SIGPIPE.
long SendSome(SocketHandle socket, const void* data, std::size_t size) {
    ssize_t count;
    do
        count = ::send(socket, data, size, MSG_NOSIGNAL);
    while (count < 0 && errno == EINTR);
    if (count < 0) {
        SetErrnoError();
        return kSocketError;
    }
    return static_cast<long>(count);
}

// The offset is size minus unsent, so a short send resumes where it stopped: 10000 bytes in chunks
// of 4096 go out as 4096, 4096 and 1808 when each call sends all it is given.
int SendAll(SocketHandle socket, const void* data, std::size_t size, std::size_t chunk,
            std::size_t& unsent) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    unsent = size;
    while (unsent > 0) {
        long sent = SendSome(socket, bytes + (size - unsent), unsent < chunk ? unsent : chunk);
        if (sent == kSocketError)
            return LastSocketError();
        unsent -= static_cast<std::size_t>(sent);
    }
    return 0;
}

// Linger on with time 0 makes close send a reset and discard unsent data; the setsockopt result is
// ignored and the close happens either way.
void CloseAbortive(SocketHandle socket) {
    linger option{1, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &option, sizeof option);
    ::close(socket);
}

void Close(SocketHandle socket) {
    ::close(socket);
}

std::uint32_t InetAddr(const char* text) {
    in_addr address{};
    // A null text is treated like any text that is no address.
    if (!text || ::inet_aton(text, &address) == 0) {
        SetLastSocketError(kWsaEinval);
        return kAddressNone;
    }
    return address.s_addr;
}

std::optional<std::uint32_t> ResolveHost(const char* name, int limitMs) {
    std::uint32_t address = 0;
    const int error =
        limitMs < 0 || !name ? LookUpHost(name, address) : LookUpHostWithin(name, address, limitMs);
    if (error != 0) {
        SetLastSocketError(CodeFromResolver(error));
        return std::nullopt;
    }
    return address;
}

// AI_NUMERICHOST accepts only literal address text and never asks DNS; getaddrinfo fills
// sin6_scope_id from a "%interface" suffix.
std::optional<Ipv6Address> InetAddr6(const char* text) {
    addrinfo hints{};
    hints.ai_family = AF_INET6;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo* found = nullptr;
    if (!text || ::getaddrinfo(text, nullptr, &hints, &found) != 0) {
        SetLastSocketError(kWsaEinval);
        return std::nullopt;
    }
    const auto& peer = *reinterpret_cast<const sockaddr_in6*>(found->ai_addr);
    Ipv6Address address;
    std::memcpy(address.bytes.data(), &peer.sin6_addr, address.bytes.size());
    address.scope = peer.sin6_scope_id;
    ::freeaddrinfo(found);
    return address;
}

} // namespace platform
