#pragma once

#include "app/config/GameTables.h"
#include "app/dispatch/SessionHost.h"
#include "app/session/NewGameSettings.h"

#include <string>
#include <vector>

class GameLauncher;
class LobbyConfig;
class LobbySession;

// The session's half of the shell over the session, the configuration and
// the launcher, without a window: the rules the dispatcher and the dialogs
// share live here once (the players a room's row shows, which games can be
// played, where a typed password goes).
class LobbySessionHost : public SessionHost {
public:
    LobbySessionHost(LobbySession& session, LobbyConfig& config, GameLauncher& launcher);

    int ownClient() const override;
    std::optional<ClientFacts> client(int number) const override;
    std::optional<RoomFacts> room(int number) const override;
    bool isConnected() const override;
    bool gameInstalled(int type) const override;
    bool anyGameInstalled() const override;
    bool gameRunning() const override;
    bool isIgnored(const std::string& name) const override;
    void addIgnored(const std::string& name) override;
    void removeIgnored(const std::string& name) override;
    bool joinPending() const override;
    void setJoinPending() override;
    void selectGame(int room, const std::string& password) override;
    void requestGameInfo(int room) override;
    void clearGameInfo() override;
    void submitChatLine(const std::string& line) override;
    void toggleSleep() override;
    void runQueuedGameCommands() override;

    // What the dialogs offer and send.
    // The games the new game dialog offers: installed and known, in the
    // order of the installations.
    std::vector<GameEntry> playableGames() const;
    // Hosts the game the new game dialog chose.
    void hostGame(const NewGameSettings& settings);
    void createChannel(const std::string& name, const std::string& password);
    // An empty message is not sent.
    void sendPrivateMessage(int client, const std::string& text);

private:
    LobbySession& m_session;
    LobbyConfig& m_config;
    GameLauncher& m_launcher;
};
