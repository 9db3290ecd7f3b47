#include "platform/Sockets.h"

#include "platform/SocketError.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

void SetErrnoError() {
    SetLastSocketError(WinsockCodeFromErrno(errno));
}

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
    SocketHandle handle = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (handle < 0) {
        SetErrnoError();
        return kInvalidSocket;
    }
    return handle;
}

template <typename Peer> int ConnectTo(SocketHandle socket, const Peer& peer) {
    int result;
    do
        result = ::connect(socket, reinterpret_cast<const sockaddr*>(&peer), sizeof peer);
    while (result < 0 && errno == EINTR);
    if (result < 0) {
        SetErrnoError();
        return static_cast<int>(kSocketError);
    }
    return 0;
}

} // namespace

SocketHandle CreateTcpSocket() {
    return CreateSocket(AF_INET);
}

SocketHandle CreateTcp6Socket() {
    return CreateSocket(AF_INET6);
}

int Connect(SocketHandle socket, std::uint32_t address, std::uint16_t port) {
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address;
    return ConnectTo(socket, peer);
}

int Connect(SocketHandle socket, const Ipv6Address& address, std::uint16_t port) {
    sockaddr_in6 peer{};
    peer.sin6_family = AF_INET6;
    peer.sin6_port = htons(port);
    std::memcpy(&peer.sin6_addr, address.bytes.data(), address.bytes.size());
    peer.sin6_scope_id = address.scope;
    return ConnectTo(socket, peer);
}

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
    if (!text || ::inet_aton(text, &address) == 0) {
        SetLastSocketError(kWsaEinval);
        return kAddressNone;
    }
    return address.s_addr;
}

std::optional<std::uint32_t> ResolveHost(const char* name) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    int error = ::getaddrinfo(name, nullptr, &hints, &found);
    if (error != 0) {
        SetLastSocketError(CodeFromResolver(error));
        return std::nullopt;
    }
    std::uint32_t address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(found);
    return address;
}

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
