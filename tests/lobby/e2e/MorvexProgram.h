#pragma once

#include "ServerProcess.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Polls `done` until it holds or `seconds` passed.
bool WaitUntil(const std::function<bool()>& done, double seconds = 60);

// The program `morvex` as a child process on its own copy of the demo data,
// pointed at a server on loopback and driven through its test control
// socket. Stopping it (also when a test fails) ends its game first.
class MorvexProgram {
public:
    // `environment`: extra variables for the program (and so for its game).
    MorvexProgram(const std::filesystem::path& dir, const std::string& name, std::uint16_t port,
                  const std::map<std::string, std::string>& environment);
    ~MorvexProgram();

    // Waits until the control socket answers; false when it never does.
    bool Connect(double seconds = 60);
    // One command and its answer; {"ok":false} when the program is gone.
    QJsonObject Call(const std::string& line);
    // A command that must be taken.
    bool Do(const std::string& line);

    QJsonObject State() { return Call("state"); }
    QJsonArray Rows(const std::string& list) { return Call("list " + list)["rows"].toArray(); }
    // The item of the first row of `list` whose first cell contains `text`; 0 for none.
    int Row(const std::string& list, const std::string& text);
    QJsonArray ChatLines() { return Call("chat")["lines"].toArray(); }
    // Whether a chat line contains `text` (of `kind` when it is not -1).
    bool HasChat(const std::string& text, int kind = -1);
    // The open window named `name` (a dialog's id, "contextmenu", or a
    // message box's class "QMessageBox"); empty when none is open.
    QJsonObject Window(const std::string& name);
    // Waits for the window and answers it.
    QJsonObject AwaitWindow(const std::string& name);

    // The state, the open windows and the log's end, for a failure's message.
    std::string Describe();

    // The environment of the program's game ("NAME=VALUE" each); empty
    // while no game runs.
    std::vector<std::string> GameEnvironment() const;

    // Ends the game of the program, if any, then the program.
    void Kill();
    // Waits for the program's own end; its exit status or -1.
    int WaitExit();

    const std::filesystem::path& Data() const { return m_data; }
    const std::filesystem::path& Socket() const { return m_socket; }
    pid_t Pid() const { return m_child ? m_child->Pid() : -1; }

private:
    std::filesystem::path m_data;
    std::filesystem::path m_socket;
    std::unique_ptr<ChildProcess> m_child;
    int m_fd = -1;
    std::string m_buffer;
};
