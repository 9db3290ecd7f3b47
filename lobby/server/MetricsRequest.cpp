/*
 * Reads one HTTP request head for the metrics endpoint, arriving in pieces. Feed buffers bytes up
 * to a capped size until the blank line appears, then Judge checks the characters and the request
 * line and settles the state as Ready or Refused with a status text. Once settled, the state never
 * changes, and HttpAnswer builds the whole close-delimited response.
 */
#include "MetricsRequest.h"

MetricsRequest::State MetricsRequest::Refuse(const char* status) {
    m_status = status;
    m_state = State::Refused;
    return m_state;
}

MetricsRequest::State MetricsRequest::Feed(std::string_view bytes) {
    if (m_state != State::Incomplete)
        return m_state;
    // Only as much as can still belong to the head.
    m_received.append(bytes.substr(0, kMaxRequest + 1 - m_received.size()));
    // The cap keeps at most one byte past the limit: with 4000 bytes held, at most 97 more are
    // kept, so a head without a blank line ends in 431 instead of growing.
    if (m_received.find("\r\n\r\n") != std::string::npos)
        return Judge();
    if (m_received.size() > kMaxRequest)
        return Refuse("431 Request Header Fields Too Large");
    return m_state;
}

MetricsRequest::State MetricsRequest::Judge() {
    const std::string head = m_received.substr(0, m_received.find("\r\n\r\n"));
    // The blank line's four bytes count toward the limit: a head of 4093 bytes plus 4 is 4097 and
    // refused.
    if (head.size() + 4 > kMaxRequest)
        return Refuse("431 Request Header Fields Too Large");
    // Lines end with CRLF; no other control character.
    for (std::size_t i = 0; i < head.size(); ++i) {
        const auto c = static_cast<unsigned char>(head[i]);
        if (c >= 0x20 && c != 0x7F)
            continue;
        // A control byte passes only as a tab or as part of a CR LF pair, so a lone CR or bare LF
        // gives 400.
        const bool fine = c == '\t' || (c == '\r' && i + 1 < head.size() && head[i + 1] == '\n') ||
                          (c == '\n' && i > 0 && head[i - 1] == '\r');
        if (!fine)
            return Refuse("400 Bad Request");
    }
    const std::string line = head.substr(0, head.find("\r\n"));
    const auto first = line.find(' ');
    // The request line must hold exactly two spaces, so "GET /metrics" without a version, or a
    // target containing a space, is refused.
    const auto second = first == std::string::npos ? first : line.find(' ', first + 1);
    if (second == std::string::npos || line.find(' ', second + 1) != std::string::npos)
        return Refuse("400 Bad Request");
    const std::string method = line.substr(0, first);
    const std::string target = line.substr(first + 1, second - first - 1);
    const std::string version = line.substr(second + 1);
    // The checks run version, method, target, so "POST /x HTTP/1.1" gets 405, not 404.
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return Refuse("400 Bad Request");
    if (method != "GET")
        return Refuse("405 Method Not Allowed");
    if (target != kPath)
        return Refuse("404 Not Found");
    m_state = State::Ready;
    return m_state;
}

std::string HttpAnswer(const std::string& status, const std::string& contentType,
                       const std::string& body) {
    return "HTTP/1.1 " + status + "\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}
