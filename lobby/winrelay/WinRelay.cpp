// morvex-winrelay.exe: runs inside Wine in place of the lobby window. A game
// finds the lobby by its window class and title and reports with
// WM_COPYDATA; this program owns such a window, starts the game with the
// exact command line the lobby built, and forwards the bytes of every
// copy-data block to the lobby's feedback channel. It ends when the game
// ends, with the game's exit code, so the lobby's watch sees the end.
#include "platform/feedback/FeedbackClient.h"
#include "platform/process/RelayVariables.h"

#include <string>
#include <vector>
#include <windows.h>

namespace {

// A variable of the relay's environment, hex-decoded; false when it is
// missing or not hex.
bool HexVariable(const char* name, std::string& value) {
    DWORD size = GetEnvironmentVariableA(name, nullptr, 0);
    if (size == 0)
        return false;
    std::string hex(size, '\0');
    hex.resize(GetEnvironmentVariableA(name, hex.data(), size));
    if (hex.size() % 2 != 0)
        return false;
    value.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int digits[2];
        for (int k = 0; k < 2; ++k) {
            char c = hex[i + k];
            digits[k] = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
            if (digits[k] < 0)
                return false;
        }
        value += char(digits[0] * 16 + digits[1]);
    }
    return true;
}

LRESULT CALLBACK LobbyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        auto* lobby =
            reinterpret_cast<feedback::FeedbackClient*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        const auto* block = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (lobby && block)
            lobby->Send(block->cbData ? block->lpData : "", block->cbData);
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateLobbyWindow(feedback::FeedbackClient& lobby) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = LobbyWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = relay::kLobbyWindowName;
    if (!RegisterClassA(&windowClass))
        return nullptr;
    // Never shown: games look for it, people do not.
    HWND window =
        CreateWindowExA(0, relay::kLobbyWindowName, relay::kLobbyWindowName, WS_OVERLAPPEDWINDOW, 0,
                        0, 100, 100, nullptr, nullptr, instance, nullptr);
    if (window)
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&lobby));
    return window;
}

void DispatchWaiting() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

} // namespace

int main() {
    std::string program, commandLine, directory;
    if (!HexVariable(relay::kProgramVariable, program) ||
        !HexVariable(relay::kCommandLineVariable, commandLine))
        return 2;
    HexVariable(relay::kDirectoryVariable, directory);

    // A lobby that cannot be reached does not keep the game from running.
    feedback::FeedbackClient lobby;
    lobby.ConnectFromEnvironment();
    if (!CreateLobbyWindow(lobby))
        return 3;

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    // No new console: the game is a window program, which a console does
    // not concern on Windows, and under Wine making one costs seconds.
    if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE,
                        CREATE_NEW_PROCESS_GROUP, nullptr,
                        directory.empty() ? nullptr : directory.c_str(), &startup, &process))
        return 4;
    CloseHandle(process.hThread);

    // Copy-data blocks are sent messages: they are served while waiting.
    while (MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, INFINITE, QS_ALLINPUT) !=
           WAIT_OBJECT_0)
        DispatchWaiting();
    DispatchWaiting();
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    return int(exitCode);
}
