#pragma once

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

// A blocking IPv4 TCP socket.
SocketHandle CreateTcpSocket();
// Blocking connect; address in network byte order, port in host order.
int Connect(SocketHandle socket, std::uint32_t address, std::uint16_t port);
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
// The first IPv4 address of a host name, in network byte order.
std::optional<std::uint32_t> ResolveHost(const char* name);

} // namespace platform
