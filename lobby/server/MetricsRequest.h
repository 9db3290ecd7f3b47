#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The metrics endpoint's reader of one HTTP request, strict on purpose: a
// GET of /metrics in HTTP/1.0 or 1.1, lines ended by CRLF, at most 4 KiB up
// to the empty line; headers are taken as text and ignored. Anything else is
// answered with an error status and the connection closed; no body is read.
class MetricsRequest {
public:
    enum class State { Incomplete, Ready, Refused };
    static constexpr std::size_t kMaxRequest = 4096;
    static constexpr const char* kPath = "/metrics";

    // Adds bytes; once Ready or Refused, further bytes change nothing.
    State Feed(std::string_view bytes);
    State Current() const { return m_state; }
    // For a refused request: "400 Bad Request", "404 Not Found", ...
    const std::string& Status() const { return m_status; }

private:
    State Refuse(const char* status);
    State Judge();

    std::string m_received;
    State m_state = State::Incomplete;
    std::string m_status;
};

// The whole answer: status line, headers, body; the connection closes after it.
std::string HttpAnswer(const std::string& status, const std::string& contentType,
                       const std::string& body);
