/*
 * Runs the lobby's end of the feedback channel: a non-blocking listening socket on the loopback
 * address accepts up to kMaxConnections game connections, each served by callbacks from the
 * SocketWatcher. A connection first owes the token of the current launch, compared prefix by
 * prefix as bytes arrive; once admitted, its bytes are buffered and cut into length-prefixed
 * messages, and oversized ones are skipped. Messages read in one event are collected first, the
 * connection is dropped if it ended, and only then are they passed through the per-second rate
 * limit to the handler. Until BeginLaunch has made a token, every incoming connection is closed.
 */
#include "platform/feedback/FeedbackListener.h"

#include "log/Log.h"
#include "platform/SocketError.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

namespace feedback {

namespace {

// More connections than this at once are no game of ours.
constexpr std::size_t kMaxConnections = 8;

// Makes 16 random bytes and writes each as two hex digits, high half first, so the byte 0x3a
// becomes "3a".
std::string NewRandomToken() {
    unsigned char bytes[kTokenLength / 2];
    std::size_t filled = 0;
    while (filled < sizeof bytes) {
        // getrandom may return fewer bytes than asked or be interrupted, so it is called until the
        // buffer is full.
        ssize_t got = ::getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (got > 0)
            filled += std::size_t(got);
        else if (errno != EINTR)
            break;
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string token;
    for (unsigned char byte : bytes) {
        token += kDigits[byte >> 4];
        token += kDigits[byte & 15];
    }
    return token;
}

// Compares without stopping at the first difference.
bool SameToken(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // ORs together the XOR of each pair of characters: the result is nonzero if any character
    // differs, and the time taken does not depend on where.
    unsigned difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= unsigned(a[i] ^ b[i]);
    return difference == 0;
}

// Little-endian: the bytes 2C 01 00 00 give 300.
std::uint32_t ReadLength(const std::uint8_t* bytes) {
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

} // namespace

// Owned by m_connections under its socket, from accept until drop.
struct FeedbackListener::Connection {
    std::string token;                // the token's characters received so far
    bool admitted = false;            // the whole token matched
    std::vector<std::uint8_t> buffer; // received, not yet taken
    std::size_t skip = 0;             // bytes of a dropped message still to come
};

// The default clock is steady_clock; setClock replaces it in tests.
FeedbackListener::FeedbackListener(platform::SocketWatcher& watcher, MessageHandler handler)
    : m_watcher(watcher), m_handler(std::move(handler)),
      m_clock([] { return std::chrono::steady_clock::now(); }) {}

FeedbackListener::~FeedbackListener() {
    Close();
}

bool FeedbackListener::Open() {
    if (isOpen())
        return true;
    // Non-blocking, so the accept loop ends when no connection waits. The zeroed port lets the
    // system pick one, which getsockname then reads back.
    int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bool ok = socket >= 0 && ::bind(socket, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
              ::listen(socket, int(kMaxConnections)) == 0 &&
              ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) == 0;
    if (!ok) {
        // errno is read before close, so the logged error belongs to the step that failed.
        LogLine("Fehler: Feedback.Open %s.",
                platform::SocketErrorText(platform::WinsockCodeFromErrno(errno)));
        if (socket >= 0)
            ::close(socket);
        return false;
    }
    m_listener = socket;
    m_port = ntohs(address.sin_port);
    // If the watcher refuses the socket, Close undoes the open and resets the port to 0.
    if (!m_watcher.Watch(socket, [this](platform::SocketHandle, int) { onListenerEvent(); })) {
        Close();
        return false;
    }
    return true;
}

void FeedbackListener::Close() {
    // drop erases the entry, so taking the first entry each time empties the map.
    while (!m_connections.empty())
        drop(m_connections.begin()->first);
    if (m_listener != platform::kInvalidSocket) {
        m_watcher.Unwatch(m_listener);
        ::close(m_listener);
        m_listener = platform::kInvalidSocket;
        m_port = 0;
    }
}

FeedbackListener::Environment FeedbackListener::BeginLaunch() {
    // Only this token admits new connections; a game still sending an older token is closed once
    // its bytes differ.
    m_token = NewRandomToken();
    return {{kPortVariable, std::to_string(m_port)}, {kTokenVariable, m_token}};
}

// A listening socket is readable when a connection waits; whatever the
// watcher calls the event, take every waiting connection.
void FeedbackListener::onListenerEvent() {
    for (;;) {
        // Accepted sockets are non-blocking because readFrom reads until recv would block; the
        // loop ends when accept4 fails, normally because no connection is waiting.
        int socket = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (socket < 0)
            return;
        if (m_token.empty() || m_connections.size() >= kMaxConnections) {
            ::close(socket);
            continue;
        }
        // Entered before Watch, so drop finds and removes it if watching fails.
        m_connections[socket] = std::make_unique<Connection>();
        if (!m_watcher.Watch(socket, [this](platform::SocketHandle s, int event) {
                onConnectionEvent(s, event);
            }))
            drop(socket);
    }
}

void FeedbackListener::onConnectionEvent(platform::SocketHandle socket, int) {
    // An event for a socket already dropped is ignored.
    auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    std::vector<std::vector<std::uint8_t>> messages;
    // If the connection has ended, drop destroys its Connection, so found is not used after this
    // point.
    bool open = readFrom(socket, *found->second, messages);
    if (!open)
        drop(socket);
    // The handler may close the listener; the messages are ours by now.
    for (const auto& message : messages)
        deliver(message);
}

bool FeedbackListener::readFrom(platform::SocketHandle socket, Connection& connection,
                                std::vector<std::vector<std::uint8_t>>& messages) {
    std::uint8_t chunk[16384];
    for (;;) {
        // Reads until the socket would block; data that arrives later is reported again by the
        // watcher.
        ssize_t got = ::recv(socket, chunk, sizeof chunk, 0);
        if (got == 0)
            return false;
        if (got < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        std::span<const std::uint8_t> bytes(chunk, std::size_t(got));
        // takeToken consumes the token bytes from the front of the chunk, so whatever follows the
        // token in the same chunk reaches take.
        if (!connection.admitted && !takeToken(connection, bytes)) {
            LogLine("Fehler: Feedback.Accept connection without the launch token closed.");
            return false;
        }
        take(connection, bytes, messages);
    }
}

// Takes the token's characters from the front of `bytes`; false as soon as
// they differ from the token.
bool FeedbackListener::takeToken(Connection& connection, std::span<const std::uint8_t>& bytes) {
    // With 10 token characters already held and a chunk of 40 bytes, 22 are taken here and 18 are
    // left for messages.
    std::size_t count = std::min(bytes.size(), kTokenLength - connection.token.size());
    connection.token.append(reinterpret_cast<const char*>(bytes.data()), count);
    bytes = bytes.subspan(count);
    // Only the part received so far is compared, so a wrong token is caught at the first chunk
    // that differs rather than after all 32 characters.
    std::string_view expected = std::string_view(m_token).substr(0, connection.token.size());
    if (!SameToken(connection.token, expected))
        return false;
    // The connection is admitted only once all kTokenLength characters have matched.
    connection.admitted = connection.token.size() == kTokenLength;
    return true;
}

void FeedbackListener::take(Connection& connection, std::span<const std::uint8_t> bytes,
                            std::vector<std::vector<std::uint8_t>>& messages) {
    // First discards what remains of a message dropped in an earlier chunk.
    std::size_t skipped = std::min(connection.skip, bytes.size());
    connection.skip -= skipped;
    bytes = bytes.subspan(skipped);
    auto& buffer = connection.buffer;
    buffer.insert(buffer.end(), bytes.begin(), bytes.end());
    std::size_t at = 0;
    // Copies out each complete frame and advances at; the buffer is trimmed once at the end rather
    // than once per message.
    while (buffer.size() - at >= kLengthPrefixSize) {
        std::uint32_t length = ReadLength(buffer.data() + at);
        std::size_t available = buffer.size() - at - kLengthPrefixSize;
        if (length > kMaxMessageSize) {
            LogLine("Fehler: Feedback.Read message of %u bytes dropped.", unsigned(length));
            // A message of 100000 bytes with 30000 in the buffer consumes those 30000 and sets
            // skip to 70000 for later chunks.
            std::size_t inBuffer = std::min<std::size_t>(length, available);
            connection.skip = length - inBuffer;
            at += kLengthPrefixSize + inBuffer;
            continue;
        }
        // An incomplete frame stays in the buffer until more bytes arrive.
        if (available < length)
            break;
        const std::uint8_t* start = buffer.data() + at + kLengthPrefixSize;
        messages.emplace_back(start, start + length);
        at += kLengthPrefixSize + length;
    }
    // Keeps only the unused tail: a partial length prefix or a partial message.
    buffer.erase(buffer.begin(), buffer.begin() + std::ptrdiff_t(at));
}

// At most kMaxMessagesPerSecond in each second; the first message dropped
// in a second writes the one log line for all of them.
void FeedbackListener::deliver(std::span<const std::uint8_t> bytes) {
    auto now = m_clock();
    // The window restarts at the first message at least one second after the previous start.
    if (now - m_windowStart >= std::chrono::seconds(1)) {
        m_windowStart = now;
        m_windowCount = 0;
    }
    if (m_windowCount >= kMaxMessagesPerSecond) {
        // The count keeps rising past the limit, so only the first dropped message logs: the 301st
        // logs, the 302nd does not.
        if (m_windowCount++ == kMaxMessagesPerSecond)
            LogLine("Fehler: Feedback.Read more than %d messages a second, the rest of this "
                    "second dropped.",
                    kMaxMessagesPerSecond);
        return;
    }
    ++m_windowCount;
    // Without a handler a message still counts toward the limit but goes nowhere.
    if (m_handler)
        m_handler(bytes);
}

void FeedbackListener::drop(platform::SocketHandle socket) {
    // Unwatched before closing so the watcher never holds a closed descriptor; erasing the entry
    // destroys the Connection.
    m_watcher.Unwatch(socket);
    ::close(socket);
    m_connections.erase(socket);
}

} // namespace feedback
