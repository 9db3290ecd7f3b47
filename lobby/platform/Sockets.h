#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// The few socket operations the lobby uses, over POSIX sockets. Every
// failure answers kSocketError (or kInvalidSocket) and leaves its Winsock
// code in LastSocketError().
namespace platform {

using SocketHandle = int;
inline constexpr SocketHandle kInvalidSocket = -1;
inline constexpr long kSocketError = -1;
// inet_addr's answer for a text that is no address.
inline constexpr std::uint32_t kAddressNone = 0xffffffffu;

// An IPv6 address in network byte order with its scope (the interface of
// a link-local address, 0 otherwise).
struct Ipv6Address {
    std::array<std::uint8_t, 16> bytes{};
    std::uint32_t scope = 0;
};

// A blocking IPv4 TCP socket.
SocketHandle CreateTcpSocket();
// A blocking IPv6 TCP socket.
SocketHandle CreateTcp6Socket();
// Waits as long as the system does.
inline constexpr int kNoTimeLimit = -1;

// Connects; address in network byte order, port in host order. With a time
// limit (in milliseconds) a peer that does not answer in time fails the
// call with kWsaEtimedout; the socket is blocking again afterwards.
int Connect(SocketHandle socket, std::uint32_t address, std::uint16_t port,
            int limitMs = kNoTimeLimit);
int Connect(SocketHandle socket, const Ipv6Address& address, std::uint16_t port,
            int limitMs = kNoTimeLimit);
// Reads what is there without waiting; kSocketError with kWsaEwouldblock
// when nothing is. 0 means the peer closed the stream.
long Receive(SocketHandle socket, void* buffer, std::size_t size);
// One send call (blocking); never raises SIGPIPE.
long SendSome(SocketHandle socket, const void* data, std::size_t size);
// Sends everything, in calls of at most `chunk` bytes. Answers 0, or the
// error code with `unsent` holding the bytes that did not go out.
int SendAll(SocketHandle socket, const void* data, std::size_t size, std::size_t chunk,
            std::size_t& unsent);
// Closes at once with a reset (linger on, time 0), dropping unsent data.
void CloseAbortive(SocketHandle socket);
void Close(SocketHandle socket);

// Dotted IPv4 text to an address in network byte order, kAddressNone when
// the text is no address (an empty text included).
std::uint32_t InetAddr(const char* text);
// The first IPv4 address of a host name, in network byte order. With a
// time limit a lookup that takes longer fails with kWsaTryAgain; it goes on
// in the background and its answer is dropped.
std::optional<std::uint32_t> ResolveHost(const char* name, int limitMs = kNoTimeLimit);
// An IPv6 address text ("::1", "fe80::1%eth0") to an address; nothing
// (with kWsaEinval) when the text is no IPv6 address.
std::optional<Ipv6Address> InetAddr6(const char* text);

} // namespace platform
