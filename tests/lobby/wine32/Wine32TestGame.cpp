// A 32-bit Windows game for the launch test under Wine. It reads the
// lobby's command line as a game does: "/server" with "/name:", "/password:"
// and "/players:" makes it the host, the host's "/host:" and "/password:" a
// joining client. It finds the lobby window by its class and title and
// reports with WM_COPYDATA: first what it was given ("CMD:" its command
// line, "DIR:" its working folder, "BITS:" its pointer width; the lobby
// ignores these), then as host INFO with the text clients join with, STRT
// in UTF-16, MAX with the players of its command line, and, once the file
// "joined" appears in its folder, ACT 2 and QUIT. A command line it cannot
// read is reported as "ERR:" and ends it with 3. Every game then waits for
// the file "end" and exits with 0.
//
// "/probe" alone answers the pointer width as exit code, with no lobby:
// whether this Wine runs 32-bit programs at all.
#include "platform/process/RelayVariables.h"

#include <string>
#include <windows.h>

namespace {

HWND g_lobby = nullptr;

void SendBlock(const void* data, DWORD size) {
    COPYDATASTRUCT block{};
    block.cbData = size;
    block.lpData = const_cast<void*>(data);
    SendMessageA(g_lobby, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&block));
}

void Send(const std::string& text) {
    SendBlock(text.c_str(), DWORD(text.size() + 1));
}

void SendWide(const std::wstring& text) {
    SendBlock(text.c_str(), DWORD((text.size() + 1) * sizeof(wchar_t)));
}

bool WaitFor(const char* file) {
    for (int i = 0; i < 2400; ++i) {
        if (GetFileAttributesA(file) != INVALID_FILE_ATTRIBUTES)
            return true;
        Sleep(50);
    }
    return false;
}

// The value of " /key:" in the line: a quoted value up to its closing
// quote, else up to the next blank. False when the option is not there.
bool Option(const std::string& line, const std::string& key, std::string& value) {
    const std::string start = " /" + key + ":";
    std::size_t at = line.find(start);
    if (at == std::string::npos)
        return false;
    at += start.size();
    if (at < line.size() && line[at] == '"') {
        std::size_t end = line.find('"', at + 1);
        if (end == std::string::npos)
            return false;
        value = line.substr(at + 1, end - at - 1);
        return true;
    }
    value = line.substr(at, line.find(' ', at) - at);
    return true;
}

bool Host(const std::string& line) {
    std::string name, password, players;
    if (!Option(line, "name", name) || !Option(line, "password", password) ||
        !Option(line, "players", players) || players.empty())
        return false;
    Send("INFO/client /host:\"" + name + "\"");
    SendWide(L"STRT");
    Send("MAX " + players);
    if (WaitFor("joined")) {
        Send("ACT 2");
        Send("QUIT");
    }
    return true;
}

bool Client(const std::string& line) {
    std::string host, password;
    return Option(line, "host", host) && Option(line, "password", password);
}

} // namespace

int main() {
    const std::string line = GetCommandLineA();
    if (line.size() >= 7 && line.compare(line.size() - 7, 7, " /probe") == 0)
        return int(sizeof(void*) * 8);
    for (int i = 0; i < 1200 && !g_lobby; ++i) {
        g_lobby = FindWindowA(relay::kLobbyWindowName, relay::kLobbyWindowName);
        if (!g_lobby)
            Sleep(50);
    }
    if (!g_lobby)
        return 10;
    Send("CMD:" + line);
    char directory[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, directory);
    Send(std::string("DIR:") + directory);
    Send("BITS:" + std::to_string(sizeof(void*) * 8));
    const bool host = line.find(" /server ") != std::string::npos;
    if (!(host ? Host(line) : Client(line))) {
        Send(host ? "ERR:host command line" : "ERR:client command line");
        return 3;
    }
    return WaitFor("end") ? 0 : 4;
}
