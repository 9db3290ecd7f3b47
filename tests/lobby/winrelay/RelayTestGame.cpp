// A tiny Windows game for the relay test: finds the lobby window as a game
// does, reports in 8-bit and UTF-16 form, sends back the command line and
// working directory it was given, and exits with 7.
#include "platform/process/RelayVariables.h"

#include <string>
#include <windows.h>

namespace {

void SendBlock(HWND lobby, const void* data, DWORD size) {
    COPYDATASTRUCT block{};
    block.dwData = 0;
    block.cbData = size;
    block.lpData = const_cast<void*>(data);
    SendMessageA(lobby, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&block));
}

void SendText(HWND lobby, const std::string& text) {
    SendBlock(lobby, text.c_str(), DWORD(text.size() + 1));
}

} // namespace

int main() {
    HWND lobby = nullptr;
    for (int i = 0; i < 1200 && !lobby; ++i) {
        lobby = FindWindowA(relay::kLobbyWindowName, relay::kLobbyWindowName);
        if (!lobby)
            Sleep(50);
    }
    if (!lobby)
        return 10;
    SendText(lobby, "STRT");
    const wchar_t wide[] = L"INFO wide \u00e4";
    SendBlock(lobby, wide, sizeof wide);
    SendText(lobby, std::string("CMD:") + GetCommandLineA());
    char directory[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, directory);
    SendText(lobby, std::string("DIR:") + directory);
    return 7;
}
