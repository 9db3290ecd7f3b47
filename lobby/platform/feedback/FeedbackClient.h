#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The game's side of the feedback channel (FeedbackChannel.h), for the demo
// game and for the relay that runs real games under Wine. Builds with POSIX
// sockets and with Winsock. Blocking; one connection per object.
namespace feedback {

class FeedbackClient {
public:
    FeedbackClient() = default;
    ~FeedbackClient();
    FeedbackClient(const FeedbackClient&) = delete;
    FeedbackClient& operator=(const FeedbackClient&) = delete;

    // Connects to 127.0.0.1:`port` and sends the token. False when the
    // connection cannot be made or the token not sent.
    bool Connect(std::uint16_t port, std::string_view token);
    // The same with the port and token from the environment; false when
    // either variable is missing or malformed.
    bool ConnectFromEnvironment();
    bool connected() const { return m_socket != kNoSocket; }

    // Sends one message: its length, then its bytes. False when the
    // connection is gone (it is then closed).
    bool Send(const void* data, std::size_t size);
    // 8-bit text as a game puts it in a copy-data block: with its zero.
    bool SendText(std::string_view text);
    void Close();

private:
#ifdef _WIN32
    using Handle = std::uintptr_t;
    static constexpr Handle kNoSocket = ~Handle(0);
#else
    using Handle = int;
    static constexpr Handle kNoSocket = -1;
#endif
    bool sendAll(const void* data, std::size_t size);
    Handle m_socket = kNoSocket;
};

} // namespace feedback
