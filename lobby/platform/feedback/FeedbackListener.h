#pragma once

#include "platform/SocketWatcher.h"
#include "platform/feedback/FeedbackChannel.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace feedback {

// The lobby's side of the game feedback channel (framing and variables in
// FeedbackChannel.h). Its sockets are served by a platform::SocketWatcher:
// the application's event loop, or a PollDriver in tests and tools. Every
// message is delivered to the handler on the thread that runs the watcher.
class FeedbackListener {
public:
    // The bytes of one message, as the game sent them; valid during the call.
    using MessageHandler = std::function<void(std::span<const std::uint8_t> bytes)>;
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Environment = std::vector<std::pair<std::string, std::string>>;

    FeedbackListener(platform::SocketWatcher& watcher, MessageHandler handler);
    ~FeedbackListener();
    FeedbackListener(const FeedbackListener&) = delete;
    FeedbackListener& operator=(const FeedbackListener&) = delete;

    // Listens on 127.0.0.1 on a port the system picks; false (with the
    // socket error logged) when that is not possible.
    bool Open();
    void Close();
    bool isOpen() const { return m_listener != platform::kInvalidSocket; }
    std::uint16_t port() const { return m_port; }

    // Makes a fresh token for the next game and answers the variables to put
    // in its environment. Connections already admitted stay open; only the
    // newest token admits new ones.
    Environment BeginLaunch();
    const std::string& token() const { return m_token; }

    // Connections open now (admitted or still owing their token).
    std::size_t connectionCount() const { return m_connections.size(); }

    // For tests of the rate limit: the clock that measures the second.
    void setClock(Clock clock) { m_clock = std::move(clock); }

private:
    struct Connection;
    void onListenerEvent();
    void onConnectionEvent(platform::SocketHandle socket, int event);
    bool readFrom(platform::SocketHandle socket, Connection& connection,
                  std::vector<std::vector<std::uint8_t>>& messages);
    bool takeToken(Connection& connection, std::span<const std::uint8_t>& bytes);
    void take(Connection& connection, std::span<const std::uint8_t> bytes,
              std::vector<std::vector<std::uint8_t>>& messages);
    void deliver(std::span<const std::uint8_t> bytes);
    void drop(platform::SocketHandle socket);

    platform::SocketWatcher& m_watcher;
    MessageHandler m_handler;
    Clock m_clock;
    platform::SocketHandle m_listener = platform::kInvalidSocket;
    std::uint16_t m_port = 0;
    std::string m_token;
    std::map<platform::SocketHandle, std::unique_ptr<Connection>> m_connections;
    std::chrono::steady_clock::time_point m_windowStart{};
    int m_windowCount = 0;
};

} // namespace feedback
