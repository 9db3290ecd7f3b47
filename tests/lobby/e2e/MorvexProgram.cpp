/*
 * Runs the morvex client as a child process for end-to-end tests and drives it over a Unix-domain
 * control socket, one newline-ended command per line and one JSON answer per line. The constructor
 * copies the demo data and exports the socket path and a private config home only while the child
 * starts. Connect must succeed before Call, Do or the query helpers return anything but an error
 * object. The client's game is found through /proc as a child of the client, which both Kill and
 * GameEnvironment rely on.
 */
#include "MorvexProgram.h"

#include "TestData.h"

#include <QJsonDocument>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// The programs whose parent is `parent` (its game), from /proc.
std::vector<pid_t> ChildrenOf(pid_t parent) {
    std::vector<pid_t> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        std::getline(in, stat);
        // The process name in parentheses may itself hold spaces or ')', so parsing starts after
        // the last ')', where the state letter and then the parent pid follow. /proc entries that
        // are not processes have no stat file, so the line stays empty and is skipped.
        const auto close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent)
            children.push_back(std::atoi(entry.path().filename().c_str()));
    }
    return children;
}

} // namespace

// Checks `done` before the clock, so it runs at least once even when `seconds` is zero; with 20 ms
// sleeps a one-second wait checks about 50 times.
bool WaitUntil(const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

MorvexProgram::MorvexProgram(const std::filesystem::path& dir, const std::string& name,
                             std::uint16_t port,
                             const std::map<std::string, std::string>& environment)
    : m_data(dir / name), m_socket(dir / (name + ".sock")) {
    std::filesystem::copy(testsupport::DemoDir() / "lobby", m_data,
                          std::filesystem::copy_options::recursive);
    // The child takes the test's environment as it is at the start.
    std::map<std::string, std::string> all = environment;
    all["MORVEX_TEST_CONTROL"] = m_socket.string();
    all["XDG_CONFIG_HOME"] = (dir / (name + ".config")).string();
    // Keeps each variable's earlier value, or its absence, so the loop after the start can put the
    // test process back exactly as it was.
    std::map<std::string, std::optional<std::string>> saved;
    for (const auto& [key, value] : all) {
        const char* before = std::getenv(key.c_str());
        saved[key] = before ? std::optional<std::string>(before) : std::nullopt;
        setenv(key.c_str(), value.c_str(), 1);
    }
    m_child = std::make_unique<ChildProcess>(
        (testsupport::BinDir() / "morvex").string(),
        std::vector<std::string>{"--data", m_data.string(), "--server",
                                 "127.0.0.1:" + std::to_string(port)});
    // Restoring right after the start keeps these variables out of anything else the test starts
    // later.
    for (const auto& [key, value] : saved) {
        if (value)
            setenv(key.c_str(), value->c_str(), 1);
        else
            unsetenv(key.c_str());
    }
}

std::vector<std::string> MorvexProgram::GameEnvironment() const {
    std::vector<std::string> entries;
    // Each /proc/<pid>/environ holds NUL-separated entries; a game that has already exited leaves
    // no readable file and adds nothing.
    for (const pid_t game : ChildrenOf(Pid())) {
        std::ifstream in("/proc/" + std::to_string(game) + "/environ", std::ios::binary);
        for (std::string entry; std::getline(in, entry, '\0');)
            entries.push_back(entry);
    }
    return entries;
}

MorvexProgram::~MorvexProgram() {
    Kill();
    if (m_fd >= 0)
        close(m_fd);
}

bool MorvexProgram::Connect(double seconds) {
    // Each attempt opens a fresh socket, because a failed one is closed rather than reused; on
    // success m_fd stays open for Call.
    return WaitUntil(
        [&] {
            m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::snprintf(address.sun_path, sizeof address.sun_path, "%s", m_socket.c_str());
            if (connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
                return true;
            close(m_fd);
            m_fd = -1;
            return false;
        },
        seconds);
}

QJsonObject MorvexProgram::Call(const std::string& line) {
    const std::string request = line + "\n";
    // MSG_NOSIGNAL makes writing to an exited client fail with an error instead of raising
    // SIGPIPE; a short send also counts as failure.
    if (m_fd < 0 || send(m_fd, request.data(), request.size(), MSG_NOSIGNAL) !=
                        static_cast<ssize_t>(request.size()))
        return {{"ok", false}, {"error", "no control line"}};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::size_t end;
    // An earlier read may already hold the next answer, so the buffer is searched before waiting;
    // each poll waits at most a second, so the deadline is checked at least once a second.
    while ((end = m_buffer.find('\n')) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline)
            return {{"ok", false}, {"error", "no answer"}};
        pollfd p{m_fd, POLLIN, 0};
        const int ready = poll(&p, 1, 1000);
        if (ready == 0)
            continue;
        char chunk[65536];
        // A poll error or a zero-byte read (end of stream) both mean the client is gone.
        const ssize_t got = ready > 0 ? read(m_fd, chunk, sizeof chunk) : -1;
        if (got <= 0)
            return {{"ok", false}, {"error", "the program is gone"}};
        m_buffer.append(chunk, static_cast<std::size_t>(got));
    }
    const QByteArray answer = QByteArray::fromStdString(m_buffer.substr(0, end));
    // Only the first line and its newline are consumed; later bytes stay for the next Call.
    m_buffer.erase(0, end + 1);
    // A line that is not a JSON object gives an empty object, whose "ok" reads as false in Do.
    return QJsonDocument::fromJson(answer).object();
}

bool MorvexProgram::Do(const std::string& line) {
    const QJsonObject answer = Call(line);
    if (answer["ok"].toBool())
        return true;
    std::fprintf(stderr, "%s: \"%s\" refused: %s\n", m_data.filename().c_str(), line.c_str(),
                 qPrintable(answer["error"].toString()));
    return false;
}

int MorvexProgram::Row(const std::string& list, const std::string& text) {
    for (const QJsonValue row : Rows(list))
        if (row["cells"][0].toString().contains(QString::fromStdString(text)))
            return row["item"].toInt();
    return 0;
}

bool MorvexProgram::HasChat(const std::string& text, int kind) {
    for (const QJsonValue line : ChatLines())
        if (line["text"].toString().contains(QString::fromStdString(text)) &&
            (kind == -1 || line["kind"].toInt() == kind))
            return true;
    return false;
}

QJsonObject MorvexProgram::Window(const std::string& name) {
    const QString wanted = QString::fromStdString(name);
    for (const QJsonValue window : Call("windows")["windows"].toArray())
        if (window["name"].toString() == wanted || window["class"].toString() == wanted)
            return window.toObject();
    return {};
}

QJsonObject MorvexProgram::AwaitWindow(const std::string& name) {
    QJsonObject found;
    // On timeout `found` is still empty, so callers get an empty object after 60 seconds.
    WaitUntil([&] { return !(found = Window(name)).isEmpty(); });
    return found;
}

std::string MorvexProgram::Describe() {
    const std::string log = testsupport::ReadText(m_data / "log.txt");
    // Keeps only the last 2000 characters of log.txt: a 5000-character log is cut at offset 3000.
    return m_data.filename().string() + ": " +
           QJsonDocument(State()).toJson(QJsonDocument::Compact).toStdString() + "\n" +
           QJsonDocument(Call("windows")).toJson(QJsonDocument::Compact).toStdString() +
           "\nlog.txt ends: " + log.substr(log.size() > 2000 ? log.size() - 2000 : 0) + "\n";
}

void MorvexProgram::Kill() {
    if (!m_child || m_child->Pid() <= 0)
        return;
    // The games are found before the client stops, since once it exits they are reparented and no
    // longer list it as parent. Games get SIGKILL at once; the client gets SIGTERM, then SIGKILL
    // only when Stop returns -1.
    for (pid_t game : ChildrenOf(m_child->Pid()))
        kill(game, SIGKILL);
    if (m_child->Stop(SIGTERM) == -1)
        m_child->Stop(SIGKILL);
}

int MorvexProgram::WaitExit() {
    int status = -1;
    // Gives -1 when no exit is seen within 60 seconds.
    WaitUntil([&] { return (status = m_child->Wait()) != -1; });
    return status;
}
