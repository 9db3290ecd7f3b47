/*
 * Checks that MetricsRequest, fed the raw bytes of an HTTP request, reaches Ready only for a whole
 * GET of /metrics over HTTP/1.0 or 1.1. It stays Incomplete until the blank line arrives, and
 * otherwise refuses with a status line that depends on the fault. A second test checks that
 * HttpAnswer builds a response that states its length and closes the connection.
 */
#include "MetricsRequest.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

TEST(MetricsRequest, OnlyAWholeGetOfTheOnePathIsServed) {
    struct Case {
        std::string request;
        MetricsRequest::State state;
        // Status line expected from Status(), empty for Ready and Incomplete.
        const char* status;
    };
    using S = MetricsRequest::State;
    // Ends with the blank line, so any request line followed by this block is complete.
    const std::string host = "Host: 127.0.0.1:9400\r\nAccept: */*\r\n\r\n";
    // A wrong path gives 404, including a query or a dot segment; anything but an exact uppercase
    // GET gives 405; a bad request line, a bare LF, a control byte or a NUL gives 400. The last
    // case is 23 + 3 + 4070 + 4 = 4100 bytes and complete, yet still gets 431, so the header limit
    // applies even to a whole request.
    const Case cases[] = {
        {"GET /metrics HTTP/1.1\r\n" + host, S::Ready, ""},
        {"GET /metrics HTTP/1.0\r\n\r\n", S::Ready, ""},
        {"GET /metrics HTTP/1.1\r\nHost: x\r\n", S::Incomplete, ""},
        {"GET / HTTP/1.1\r\n" + host, S::Refused, "404 Not Found"},
        {"GET /metrics?x=1 HTTP/1.1\r\n\r\n", S::Refused, "404 Not Found"},
        {"GET /metrics/../x HTTP/1.1\r\n\r\n", S::Refused, "404 Not Found"},
        {"POST /metrics HTTP/1.1\r\n" + host, S::Refused, "405 Method Not Allowed"},
        {"get /metrics HTTP/1.1\r\n\r\n", S::Refused, "405 Method Not Allowed"},
        {"GET /metrics HTTP/2\r\n\r\n", S::Refused, "400 Bad Request"},
        {"GET  /metrics HTTP/1.1\r\n\r\n", S::Refused, "400 Bad Request"},
        {"GET /metrics\r\n\r\n", S::Refused, "400 Bad Request"},
        {"GET /metrics HTTP/1.1\r\nX: a\nb\r\n\r\n", S::Refused, "400 Bad Request"},
        {"GET /metrics HTTP/1.1\r\nX: a\x01\r\n\r\n", S::Refused, "400 Bad Request"},
        {"GET /metrics HTTP/1.1\r\nX: a\0b\r\n\r\n"s, S::Refused, "400 Bad Request"},
        {"GET /metrics HTTP/1.1\r\nX: " + std::string(5000, 'a'), S::Refused,
         "431 Request Header Fields Too Large"},
        {"GET /metrics HTTP/1.1\r\nX: " + std::string(4070, 'a') + "\r\n\r\n", S::Refused,
         "431 Request Header Fields Too Large"},
    };
    for (const Case& c : cases) {
        // Whole, and a byte at a time: the same verdict.
        MetricsRequest whole;
        // Feed returns the state after the given bytes; the stream output only labels a failure
        // with the start of the request.
        EXPECT_EQ(whole.Feed(c.request), c.state) << c.request.substr(0, 60);
        EXPECT_EQ(whole.Status(), c.status) << c.request.substr(0, 60);
        MetricsRequest bytewise;
        for (char byte : c.request)
            bytewise.Feed(std::string_view(&byte, 1));
        EXPECT_EQ(bytewise.Current(), c.state) << c.request.substr(0, 60);
    }
    // A verdict stands whatever follows.
    MetricsRequest done;
    done.Feed("GET /metrics HTTP/1.1\r\n\r\n");
    // After Ready, further bytes are ignored and Feed keeps returning the settled state.
    EXPECT_EQ(done.Feed("GET / HTTP/1.1\r\n\r\n"), MetricsRequest::State::Ready);
}

TEST(MetricsRequest, AnswerCarriesItsLengthAndCloses) {
    // Content-Length counts the body's bytes: "a 1\n" is 4.
    EXPECT_EQ(HttpAnswer("200 OK", "text/plain", "a 1\n"),
              "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 4\r\n"
              "Connection: close\r\n\r\na 1\n");
}
