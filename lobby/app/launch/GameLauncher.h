#pragma once

#include "app/session/LobbySession.h"
#include "app/session/NewGameSettings.h"

#include <cstddef>
#include <cstdint>
#include <string>

class GameStarter;
class LobbyConfig;
class LobbyWindow;

// Starts the installed game as host or as joining client and acts on the
// messages the running game sends back. Everything runs on the main thread;
// the starter's end report refers to the launcher, which must outlive the
// game it started (or the report must be dropped).
class GameLauncher : public ClientLauncher {
public:
    // The longest command line: the game's buffer holds 260 bytes with the
    // terminating zero. A longer one is refused.
    static constexpr std::size_t kMaxCommandLine = 259;

    GameLauncher(LobbySession& session, LobbyWindow& window, const LobbyConfig& config,
                 GameStarter& starter);
    ~GameLauncher() override;

    // Filled by the new game dialog just before launchHost.
    NewGameSettings& settings() { return m_settings; }

    // Starts the installed game of `type` as host (nothing without an own
    // client or without an installation of that type).
    void launchHost(std::uint8_t type);
    int launchClient(std::uint16_t room) override;
    bool startGameProcess(const std::string& installFolder, const std::string& executable,
                          const std::string& commandLine);

    // One copy-data block of the game (the window message answers 1).
    void onCopyData(const void* data, std::size_t size);
    void runGameCommand(const std::string& text);
    // The tick: runs the queued game messages in order and empties the queue.
    void runQueuedCommands();
    // The lobby window was activated: game messages wait for the tick again.
    void windowActivated();
    // The game has ended (posted to the main thread by the process watch):
    // restores the window, leaves the game room, back to idle.
    void onGameEnded();

    bool gameRunning() const;

private:
    void failedToStart();
    void enterGameMode();
    void leaveGameMode();
    void leaveToLobby();

    LobbySession& m_session;
    LobbyWindow& m_window;
    const LobbyConfig& m_config;
    GameStarter& m_starter;
    NewGameSettings m_settings;
};
