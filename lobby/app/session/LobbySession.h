#pragma once

#include "app/session/ChannelReturn.h"
#include "app/session/ChatKind.h"
#include "app/session/GameLaunchState.h"
#include "app/session/PlayerNotices.h"
#include "net/QuillonRoomSocket.h"

#include <cstdint>
#include <string>

class Client;
class LobbyWindow;

// Starts the game as a joining player; the launcher implements it.
class ClientLauncher {
public:
    virtual ~ClientLauncher() = default;
    // 1 started, 0 no own client, no such room or a failed start, -1 the
    // room's game type is not installed.
    virtual int launchClient(std::uint16_t room) = 0;
};

// The lobby's top handler layer: turns every packet into what the user sees
// (list rows, chat lines, message boxes, title, game buttons) through the
// window interface, and offers the send operations that the window, the
// dialogs and the game feedback use. Runs on the main thread.
class LobbySession : public QuillonRoomSocket {
public:
    static constexpr std::int32_t kWhite = 0xFFFFFF;
    static constexpr std::int32_t kSenderColor = 0x20C0C0;
    static constexpr std::int32_t kPasswordRoomColor = 0xFFFF20;

    explicit LobbySession(LobbyWindow& window);
    ~LobbySession() override;

    int PacketProc(CPacket& packet) override;

    // Send operations: the own number as sender, queued and sent at once;
    // except SelectGame they do nothing while not connected. The SendIt
    // result, 0 when nothing was sent.
    int SendChatMessage(const std::string& text);
    int SendPrivateMessage(const std::string& text, std::uint16_t receiver);
    // Enters a game or channel; with the own lobby number leaves the game.
    // When the own record is already in `game` only join pending is cleared.
    int SelectGame(std::uint16_t game, const std::string& password);
    int SendAction(std::uint8_t type, std::uint32_t value);
    int RequestGameInfo(std::uint16_t game);
    int SendAway(std::uint8_t flags);
    // A text longer than the protocol's limit is not sent; the host is told
    // in the chat ("ErrorGameInfoTooLong").
    int SendGameInfo(const std::string& text);
    // A channel's password is kept for the way back after a lost connection.
    int CreateMatchRoom(std::uint8_t type, std::uint16_t maxPlayers, const char* name,
                        const char* password) override;

    // The chat edit line's Enter: slash commands here, the rest is sent.
    void SubmitChatLine(const std::string& text);
    void ToggleSleep();
    void AddChatText(const std::string& text, ChatKind kind, const std::string& sender,
                     std::int32_t senderColor);
    void AddSystemLine(const std::string& text);
    void UpdatePlayerRow(const Client& client);
    void UpdateRoomCount(std::uint16_t room);
    // "newgame", "leavegame", "startgame" shown or hidden by the login and
    // launch state.
    void UpdateGameButtons();
    // The players a room's list row shows: a game's confirmed players, a
    // channel's members.
    static std::uint32_t ShownPlayers(const MatchRoom& room);

    // The record of the own client number, or null before the server
    // announced it.
    Client* OwnRecord();
    // The server's name for the title ("MainTitle": own name, server).
    void SetServerName(const std::string& name) { m_serverName = name; }
    void SetLauncher(ClientLauncher* launcher) { m_launcher = launcher; }
    // Private messages, mentions of the own name and players joining the
    // own game are reported there (none: not reported).
    void SetNotices(PlayerNotices* notices) { m_notices = notices; }

    bool JoinPending() const { return m_joinPending; }
    void SetJoinPending(bool on) { m_joinPending = on; }
    bool AwayPending() const { return m_awayPending; }
    std::uint32_t ShownInfoGame() const { return m_shownInfoGame; }
    // The password the user gave when entering `room` (empty for none):
    // the joining client's launch passes it to the game.
    std::string RoomPassword(std::uint16_t room) const;
    // Forgets the selected game: the display is cleared (a selection in a
    // list other than the game list).
    void ClearGameInfo();

    GameLaunchState& LaunchState() { return m_launch; }
    const GameLaunchState& LaunchState() const { return m_launch; }
    LobbyWindow& Window() { return m_window; }

private:
    void OnInit(CPacket& packet);
    void OnJoin(CPacket& packet);
    void OnHugeReady(const CPacket& packet);
    void OnMessage(const CPacket& packet);
    void OnPrivateMessage(const CPacket& packet);
    void OnDestroyGame(const CPacket& packet);
    void OnGameSelect(CPacket& packet);
    void OnAction(CPacket& packet);
    void OnDenied(const CPacket& packet);
    void OnExit(CPacket& packet);

    void PlayerJoined(const Client& client);
    void PlayerLeft(const Client& client);
    void RoomCreated(const MatchRoom& room);
    void SelectionLeft(const Client& client, std::uint16_t oldLobby, std::uint16_t oldGame);
    void SelectionEntered(const Client& client, std::uint16_t newLobby, std::uint16_t newGame);
    void SetRowColor(const Client& client);
    void AddDebugLine(const std::string& key);
    bool SharesRoomWithOwn(const Client& client);
    void ClearLists();

    LobbyWindow& m_window;
    ClientLauncher* m_launcher = nullptr;
    PlayerNotices* m_notices = nullptr;
    GameLaunchState m_launch;
    ChannelReturn m_channelReturn;
    std::string m_serverName;
    std::uint16_t m_selectedGame = 0;
    std::string m_selectedPassword;
    bool m_joinPending = false;
    bool m_awayPending = false;
    bool m_debugChat = false;
    std::uint32_t m_requestedInfoGame = 0;
    std::uint32_t m_shownInfoGame = 0;
};
