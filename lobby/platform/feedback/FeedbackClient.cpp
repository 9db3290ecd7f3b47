/*
 * Implements the game's end of the feedback channel for both Winsock and POSIX sockets. Connect
 * opens a TCP connection to the loopback address and writes the launch token. Send then frames
 * each message as a 4-byte little-endian length followed by its bytes. Any failed write closes the
 * connection, so connected() turns false and later sends fail at once.
 */
#include "platform/feedback/FeedbackClient.h"

#include "platform/feedback/FeedbackChannel.h"

#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace feedback {

namespace {

#ifdef _WIN32
// A function-local static runs WSAStartup once per process, with thread-safe initialization; its
// result is kept, so a failure is not retried.
bool StartSockets() {
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}
constexpr int kSendFlags = 0;
#else
bool StartSockets() {
    return true;
}
// Without MSG_NOSIGNAL, a lobby that closed the connection would raise SIGPIPE and end the game.
constexpr int kSendFlags = MSG_NOSIGNAL;
#endif

} // namespace

FeedbackClient::~FeedbackClient() {
    Close();
}

bool FeedbackClient::Connect(std::uint16_t port, std::string_view token) {
    // Closes any earlier connection first, so one object never holds two sockets.
    Close();
    if (!StartSockets() || token.size() != kTokenLength)
        return false;
    auto socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // kNoSocket is cast to the type socket() returns, so the test matches INVALID_SOCKET on
    // Windows and -1 on POSIX.
    if (socket == decltype(socket)(kNoSocket))
        return false;
    // Stored before connecting, so Close on a failed connect releases the socket.
    m_socket = Handle(socket);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Small messages that a person may watch arrive as they are sent.
    int noDelay = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay),
                 sizeof noDelay);
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        !sendAll(token.data(), token.size())) {
        Close();
        return false;
    }
    return true;
}

bool FeedbackClient::ConnectFromEnvironment() {
    const char* port = std::getenv(kPortVariable);
    const char* token = std::getenv(kTokenVariable);
    if (!port || !token)
        return false;
    char* end = nullptr;
    long number = std::strtol(port, &end, 10);
    // Rejects text with no digits, trailing characters ("8080x"), 0, negatives and anything above
    // the largest port.
    if (end == port || *end != '\0' || number <= 0 || number > 65535)
        return false;
    return Connect(std::uint16_t(number), token);
}

bool FeedbackClient::Send(const void* data, std::size_t size) {
    // The size must fit the 32-bit length prefix.
    if (!connected() || size > 0xffffffffu)
        return false;
    // Little-endian: a size of 300 is sent as the bytes 2C 01 00 00.
    unsigned char length[kLengthPrefixSize] = {
        static_cast<unsigned char>(size), static_cast<unsigned char>(size >> 8),
        static_cast<unsigned char>(size >> 16), static_cast<unsigned char>(size >> 24)};
    if (sendAll(length, sizeof length) && sendAll(data, size))
        return true;
    // After a partial write the stream is out of frame, so the connection cannot carry further
    // messages.
    Close();
    return false;
}

bool FeedbackClient::SendText(std::string_view text) {
    // The copy supplies the terminating zero that size + 1 includes: "hi" goes out with length 3.
    std::string block(text);
    return Send(block.c_str(), block.size() + 1);
}

void FeedbackClient::Close() {
    if (!connected())
        return;
#ifdef _WIN32
    ::closesocket(SOCKET(m_socket));
#else
    ::close(m_socket);
#endif
    m_socket = kNoSocket;
}

bool FeedbackClient::sendAll(const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // Each call sends at most 65536 bytes, so the count passed to send fits an int; a result
        // of 0 also counts as failure, which ends the loop.
        int chunk = size > 65536 ? 65536 : int(size);
        auto sent = ::send(m_socket, bytes, chunk, kSendFlags);
        if (sent <= 0)
            return false;
        bytes += sent;
        size -= std::size_t(sent);
    }
    return true;
}

} // namespace feedback
