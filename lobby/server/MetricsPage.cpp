/*
 * Builds the metrics page as one text: a Page collects HELP and TYPE header lines and sample lines
 * in order, and MetricsPage fills it from two sources. It walks every client number and every room
 * to count players, output backlog and rooms by kind, then copies the running counters kept in the
 * server's stats. Each family's header is written once before its samples, so the labelled
 * families (rooms, disconnects_total) take one Metric call followed by several Value calls. Take
 * hands the finished text to the caller.
 */
#include "MetricsPage.h"

#include "ServerLimits.h"

#include <cstdio>

namespace {

class Page {
public:
    // Writes the header lines for one family; the samples that follow through Value carry the same
    // name so they belong to it.
    void Metric(const char* name, const char* type, const char* help) {
        m_text += std::string("# HELP morvex_") + name + ' ' + help + "\n# TYPE morvex_" + name +
                  ' ' + type + '\n';
    }
    // A value that survives a round trip through long long prints as an integer, e.g. 42.0 gives
    // "42"; 0.0015 fails that test and prints with up to nine significant digits as "0.0015".
    void Value(const char* name, double value, const std::string& labels = {}) {
        char number[64];
        // Counts as whole numbers, times with the digits a clock gives.
        if (value == static_cast<double>(static_cast<long long>(value)))
            std::snprintf(number, sizeof number, "%lld", static_cast<long long>(value));
        else
            std::snprintf(number, sizeof number, "%.9g", value);
        // Labels arrive already formatted by Label and go in braces, e.g.
        // morvex_rooms{kind="game"} 2; without labels the sample is bare, e.g. morvex_players 3.
        m_text += std::string("morvex_") + name + (labels.empty() ? "" : "{" + labels + "}") + ' ' +
                  number + '\n';
    }
    void Counter(const char* name, const char* help, double value) {
        Metric(name, "counter", help);
        Value(name, value);
    }
    void Gauge(const char* name, const char* help, double value) {
        Metric(name, "gauge", help);
        Value(name, value);
    }
    // Moves the text out, so the Page is meant to be taken from once, after all metrics are added.
    std::string Take() { return std::move(m_text); }

private:
    std::string m_text;
};

// A label value: backslash, quote and newline escaped.
std::string Label(const char* key, const std::string& value) {
    // A backslash or quote in the value gets a backslash before it, so the cause a"b gives
    // cause="a\"b".
    std::string out = std::string(key) + "=\"";
    for (char c : value) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c == '\n' ? 'n' : c;
    }
    return out + '"';
}

} // namespace

std::string MetricsPage(LobbyServer& lobby) {
    const ServerStats& stats = lobby.Stats();
    Page page;
    std::size_t players = 0;
    std::size_t backlog = 0;
    // Client numbers run from 1 to kMaxClientNumber inclusive; a number without a client gives
    // null and is skipped, only Active clients count as players, and every connection's unwritten
    // output adds to the backlog.
    for (std::uint16_t n = 1; n <= kMaxClientNumber; ++n)
        if (const ServerClient* client = lobby.FindClient(n)) {
            players += client->state == ServerClient::State::Active;
            backlog += client->output.Backlog();
        }
    page.Gauge("clients_connected", "Connections, identified or not.",
               static_cast<double>(lobby.ClientCount()));
    page.Gauge("players", "Identified clients.", static_cast<double>(players));
    std::size_t channels = 0, games = 0, started = 0;
    for (const auto& [number, room] : lobby.Rooms())
        ++(room.IsChannel() ? channels : room.started ? started : games);
    page.Metric("rooms", "gauge", "Rooms by kind.");
    page.Value("rooms", static_cast<double>(channels), Label("kind", "channel"));
    page.Value("rooms", static_cast<double>(games), Label("kind", "game"));
    page.Value("rooms", static_cast<double>(started), Label("kind", "started_game"));
    page.Counter("packets_in_total", "Packets received from clients.",
                 static_cast<double>(stats.packetsIn));
    page.Counter("packets_out_total", "Packets queued for clients.",
                 static_cast<double>(stats.packetsOut));
    page.Counter("bytes_in_total", "Bytes received from clients.",
                 static_cast<double>(stats.bytesIn));
    page.Counter("bytes_out_total", "Bytes written to clients.",
                 static_cast<double>(stats.bytesOut));
    page.Counter("chat_lines_total", "Chat and private lines passed on.",
                 static_cast<double>(stats.chatLines));
    page.Counter("budget_drops_total", "Requests and chat lines refused by a client's budget.",
                 static_cast<double>(stats.budgetDrops));
    page.Counter("connection_pacing_refusals_total",
                 "Connections refused for coming too fast from one address.",
                 static_cast<double>(stats.pacingRefusals));
    // One header, then one sample per recorded cause; before any disconnect the family has its
    // header and no samples.
    page.Metric("disconnects_total", "counter", "Connections closed, by cause.");
    for (const auto& [cause, count] : stats.disconnects)
        page.Value("disconnects_total", static_cast<double>(count), Label("cause", cause));
    page.Gauge("output_queue_bytes", "Memory held by output not yet written, all clients.",
               static_cast<double>(backlog));
    // The summary's _sum and _count samples carry suffixed names under the step_seconds header, so
    // the mean round time is their quotient, e.g. 3 seconds over 1500 rounds gives 2 ms.
    page.Metric("step_seconds", "summary", "Time of one round of the event loop.");
    page.Value("step_seconds_sum", stats.stepSecondsTotal);
    page.Value("step_seconds_count", static_cast<double>(stats.steps));
    page.Gauge("last_step_seconds", "Time of the last round of the event loop.",
               stats.lastStepSeconds);
    // Uptime comes from the steady clock against the stats' start time, so changes to the wall
    // clock do not move it.
    const auto uptime =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - stats.started);
    page.Gauge("uptime_seconds", "Seconds since the server started.", uptime.count());
    return page.Take();
}
