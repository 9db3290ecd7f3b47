/*
 * Starts a game process for hosting or joining a room and turns the text messages the game sends
 * back into session requests. Launches build a quoted command line and hand it to the GameStarter
 * with onGameEnded as the end callback. They then enter game mode, which minimizes the lobby
 * window; activating the window leaves game mode. All state lives in the session's LaunchState:
 * gameRoom -1 marks a hosted game whose room is not created yet, and messages that arrive outside
 * game mode wait in its command queue.
 */
#include "app/launch/GameLauncher.h"

#include "app/config/LobbyConfig.h"
#include "app/launch/GameCommandLine.h"
#include "app/launch/GameStarter.h"
#include "app/session/LobbyWindow.h"
#include "log/Log.h"
#include "net/Client.h"
#include "net/MatchRoom.h"
#include "net/PacketType.h"
#include "platform/wine/AnsiText.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <strings.h>

namespace {

bool StartsWith(const std::string& text, const char* prefix) {
    return strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

// The number after a three-letter prefix, as the C library reads a decimal
// integer: 0 when there is none.
std::uint32_t NumberAfter(const std::string& text) {
    // Needs at least three characters, which the ACT and MAX prefixes guarantee; strtol skips
    // leading blanks, so "ACT 4" gives 4.
    return static_cast<std::uint32_t>(std::strtol(text.c_str() + 3, nullptr, 10));
}

} // namespace

GameLauncher::GameLauncher(LobbySession& session, LobbyWindow& window, const LobbyConfig& config,
                           GameStarter& starter)
    : m_session(session), m_window(window), m_config(config), m_starter(starter) {
    // Registered so the session can reach the launcher; the destructor clears it again.
    m_session.SetLauncher(this);
}

GameLauncher::~GameLauncher() {
    m_session.SetLauncher(nullptr);
}

bool GameLauncher::gameRunning() const {
    return m_session.LaunchState().gameRunning;
}

void GameLauncher::failedToStart() {
    m_session.AddSystemLine(m_window.text("ErrorFailedToStartGame"));
}

void GameLauncher::enterGameMode() {
    GameLaunchState& state = m_session.LaunchState();
    // The window is minimized on every call, but gameModeChanged is told only of the change into
    // game mode.
    m_window.minimizeWindow();
    if (!state.gameMode) {
        state.gameMode = true;
        m_window.gameModeChanged(true);
    }
}

void GameLauncher::leaveGameMode() {
    GameLaunchState& state = m_session.LaunchState();
    if (state.gameMode) {
        state.gameMode = false;
        m_window.gameModeChanged(false);
    }
}

void GameLauncher::launchHost(std::uint8_t type) {
    const Client* own = m_session.OwnRecord();
    if (!own)
        return;
    const std::optional<std::size_t> index = m_config.findInstalled(type);
    if (!index)
        return;
    const InstalledGame& game = m_config.installed()[*index];
    const std::optional<std::string> line = gamecommandline::HostCommandLine(
        game.path, game.file,
        {m_settings.maxPlayers, own->GetName(), m_settings.name, m_settings.password});
    // A refused command line and a failed start both end in the same message.
    if (!line || !startGameProcess(game.path, game.file, *line)) {
        failedToStart();
        return;
    }
    enterGameMode();
    GameLaunchState& state = m_session.LaunchState();
    state.launchedType = type;
    // -1 lets a later STRT create the room and a QUIT leave while there is no room.
    state.gameRoom = -1;
    m_session.UpdateGameButtons();
}

// Answers 0 without an own record or room and when the start fails, -1 when the room's game is not
// installed, and 1 when it started.
int GameLauncher::launchClient(std::uint16_t number) {
    const MatchRoom* room = m_session.FindMatchRoom(number);
    if (!m_session.OwnRecord() || !room)
        return 0;
    const std::optional<std::size_t> index = m_config.findInstalled(room->GetType());
    if (!index)
        return -1;
    const InstalledGame& game = m_config.installed()[*index];
    const std::optional<std::string> line = gamecommandline::ClientCommandLine(
        game.path, game.file, room->GetParameter(), m_session.RoomPassword(number));
    if (!line || !startGameProcess(game.path, game.file, *line)) {
        failedToStart();
        return 0;
    }
    enterGameMode();
    return 1;
}

bool GameLauncher::startGameProcess(const std::string& installFolder, const std::string& executable,
                                    const std::string& commandLine) {
    if (commandLine.size() > kMaxCommandLine) {
        LogLine("Fehler: GameLauncher.startGameProcess command line of %zu bytes too long.",
                commandLine.size());
        return false;
    }
    if (!m_starter.start(installFolder, executable, commandLine, [this] { onGameEnded(); }))
        return false;
    m_session.LaunchState().gameRunning = true;
    return true;
}

void GameLauncher::onCopyData(const void* data, std::size_t size) {
    if (size <= 3) {
        LogLine("Invalid COPYDATA data, should be at least 4 Bytes!");
        return;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::string text;
    // A zero second byte marks UTF-16LE text: "INFO" arrives as 49 00 4E 00 and so on, while in
    // the code page its second byte is 'N'.
    if (bytes[1] != 0) {
        const char* chars = static_cast<const char*>(data);
        text.assign(chars, strnlen(chars, size));
    } else {
        std::u16string wide;
        // Units are built little-endian; an odd last byte is dropped and a zero unit ends the
        // text.
        for (std::size_t i = 0; i + 1 < size; i += 2) {
            const char16_t unit = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
            if (unit == 0)
                break;
            wide += unit;
        }
        text = ansi::FromUtf16(wide);
    }
    GameLaunchState& state = m_session.LaunchState();
    if (state.gameMode) {
        // Queued messages run before the new one, so commands keep their arrival order.
        runQueuedCommands();
        runGameCommand(text);
    } else {
        state.commandQueue.push_back(std::move(text));
    }
}

void GameLauncher::runQueuedCommands() {
    std::vector<std::string> queue;
    queue.swap(m_session.LaunchState().commandQueue);
    for (const std::string& command : queue)
        runGameCommand(command);
}

void GameLauncher::runGameCommand(const std::string& text) {
    GameLaunchState& state = m_session.LaunchState();
    if (StartsWith(text, "INFO")) {
        state.gameInfo = text.substr(4);
        m_session.AddChatText("INFO received", kChatDebug, "", LobbySession::kWhite);
        m_window.showGameInfo(state.gameInfo);
    } else if (StartsWith(text, "ACT")) {
        m_session.SendAction(kActionConfirmedPlayers, NumberAfter(text));
    } else if (StartsWith(text, "RUN")) {
        // The game reports that it runs; nothing to do.
    } else if (StartsWith(text, "MAX")) {
        m_session.SendAction(kActionMaxPlayers, NumberAfter(text));
    } else if (StartsWith(text, "STRT")) {
        // Creates the room only for a hosted game that still has none, from the settings it was
        // launched with.
        if (state.gameRoom == -1)
            m_session.CreateMatchRoom(m_settings.type, m_settings.maxPlayers,
                                      m_settings.name.c_str(), m_settings.password.c_str());
    } else if (StartsWith(text, "QUIT")) {
        const MatchRoom* room =
            state.gameRoom == -1 ? nullptr : m_session.FindMatchRoom(state.gameRoom);
        // Leaves for a hosted game with no room yet, or when the known game room is of the
        // launched type; a room that cannot be found does nothing.
        if (state.gameRoom == -1 || (room && room->GetType() == state.launchedType))
            leaveToLobby();
    }
}

void GameLauncher::leaveToLobby() {
    // Selecting the own lobby room with no password is the way back.
    if (const Client* own = m_session.OwnRecord())
        m_session.SelectGame(own->GetLobbyNumber(), "");
}

void GameLauncher::windowActivated() {
    leaveGameMode();
}

void GameLauncher::onGameEnded() {
    GameLaunchState& state = m_session.LaunchState();
    m_window.restoreWindow();
    state.gameRunning = false;
    const Client* own = m_session.OwnRecord();
    const MatchRoom* room = own ? m_session.FindMatchRoom(own->GetGameNumber()) : nullptr;
    // Only a match room, not a channel, is left when the game ends.
    if (room && !(room->GetStatus() & kRoomChannel))
        leaveToLobby();
    leaveGameMode();
    state.gameRoom = -1;
    state.launchedType = -1;
    m_session.UpdateGameButtons();
}
