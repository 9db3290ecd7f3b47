/*
 * Extends the client socket with the lobby's view. PacketProc lets the base update its client and
 * room registries, then mirrors each change into the window's player, game and channel lists, the
 * chat pane and the desktop notices. Some handlers read a record before the base changes or
 * deletes it, so the place of the base call differs per packet. Entering and leaving rooms drives
 * the launch state shared with the launcher, and the channel return after a lost connection.
 * Requests remember what was asked (room and password, info game, away, join), so replies can be
 * matched and stale ones ignored.
 */
#include "app/session/LobbySession.h"

#include "app/session/DesktopNotifier.h"
#include "app/session/FillText.h"
#include "app/session/LobbyWindow.h"
#include "log/Log.h"
#include "net/HugeData.h"
#include "net/Limits.h"
#include "net/Packets.h"
#include "net/QuillonRoom.h"
#include "skin/Element.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

LobbyList ListOf(const MatchRoom& room) {
    // A room flagged as a channel goes to the channel list; every other room goes to the games
    // list.
    return (room.GetStatus() & kRoomChannel) ? LobbyList::Channels : LobbyList::Games;
}

// A list's count cell: "%d/%d" with a player limit, "%d" without.
std::string CountText(std::uint32_t count, std::uint16_t maxPlayers) {
    char text[32];
    // For example, count 3 with limit 8 gives "3/8", while limit 0 means no limit and gives "3".
    if (maxPlayers != 0)
        std::snprintf(text, sizeof text, "%d/%d", static_cast<int>(count), maxPlayers);
    else
        std::snprintf(text, sizeof text, "%d", static_cast<int>(count));
    return text;
}

std::string Parenthesised(const std::string& text) {
    return "(" + text + ")";
}

} // namespace

LobbySession::LobbySession(LobbyWindow& window) : m_window(window) {}

LobbySession::~LobbySession() = default;

Client* LobbySession::OwnRecord() {
    // An own number of 0 counts as having no own record.
    return GetOwnNumber() ? FindClient(GetOwnNumber()) : nullptr;
}

// ---- packets -----------------------------------------------------------

int LobbySession::PacketProc(CPacket& packet) {
    // Returns 1 where the packet is handled here; the other cases return what the base's handling
    // returns.
    switch (packet.GetType()) {
    case kPacketInit:
        OnInit(packet);
        // OnInit may stop the client and request a close; the base still gets the packet
        // afterwards.
        return MatchClientSocket::PacketProc(packet);
    case kPacketJoin:
        OnJoin(packet);
        return 1;
    case kPacketHugeReady:
        OnHugeReady(packet);
        return MatchClientSocket::PacketProc(packet);
    case kPacketName:
        // The base handles the packet first, so the row is rebuilt from the record as the base
        // left it.
        MatchClientSocket::PacketProc(packet);
        if (const Client* client = FindClient(packet.GetClientNumber()))
            UpdatePlayerRow(*client);
        return 1;
    case kPacketMessage:
        OnMessage(packet);
        return 1;
    case kPacketPrivateMessage:
        OnPrivateMessage(packet);
        return 1;
    case kPacketServerMessage:
        AddChatText(packet.GetMessageText(), kChatPublic, "", kSenderColor);
        return 1;
    case kPacketAway:
        MatchClientSocket::PacketProc(packet);
        // The server's echo for the own client frees ToggleSleep for the next request.
        if (packet.GetClientNumber() == GetOwnNumber())
            m_awayPending = false;
        if (const Client* client = FindClient(packet.GetClientNumber()))
            UpdatePlayerRow(*client);
        return 1;
    case kPacketCreateGame:
        MatchClientSocket::PacketProc(packet);
        // The row is added only when the base's handling left the room in the registry.
        if (const MatchRoom* room = FindMatchRoom(packet.GetGameNumber()))
            RoomCreated(*room);
        return 1;
    case kPacketDestroyGame:
        OnDestroyGame(packet);
        // Handled before the base so the room can still be looked up for its row.
        return MatchClientSocket::PacketProc(packet);
    case kPacketGameSelect:
        OnGameSelect(packet);
        return 1;
    case kPacketAction:
        OnAction(packet);
        return 1;
    case kPacketDenied:
        OnDenied(packet);
        return 1;
    case kPacketExit:
        OnExit(packet);
        return 1;
    default:
        return MatchClientSocket::PacketProc(packet);
    }
}

void LobbySession::OnInit(CPacket& packet) {
    // A matching protocol version needs nothing; otherwise the player is told to update, and the
    // lobby stops and closes.
    if (packet.GetVersion() == limits::kProtocolVersion)
        return;
    m_window.hideWindow();
    m_window.messageBox(m_window.text("NewVersionText"), m_window.text("NewVersionTitle"));
    StopClient();
    m_window.requestClose();
}

void LobbySession::OnJoin(CPacket& packet) {
    MatchClientSocket::PacketProc(packet);
    if (const Client* client = FindClient(packet.GetClientNumber()))
        PlayerJoined(*client);
}

void LobbySession::OnHugeReady(const CPacket& packet) {
    const auto* transfer = static_cast<const HugeData*>(packet.GetData());
    // Only a game-info transfer with a block holding at least the two-byte room number is read.
    if (!transfer || transfer->GetKind() != kHugeGameInfo || transfer->GetLength() < 2 ||
        !transfer->GetBlock())
        return;
    const std::uint8_t* block = transfer->GetBlock();
    // The room number is little-endian: bytes 0x05, 0x01 give 261. strnlen keeps the text within
    // the block when its terminating zero is missing.
    m_shownInfoGame = static_cast<std::uint32_t>(block[0] | block[1] << 8);
    const char* text = reinterpret_cast<const char*>(block + 2);
    const std::string info(text, strnlen(text, transfer->GetLength() - 2));
    // The shown number is kept even when the text is not shown, but the text appears only as the
    // reply to the last RequestGameInfo.
    if (!info.empty() && m_requestedInfoGame == m_shownInfoGame)
        m_window.showGameInfo(info);
}

void LobbySession::OnMessage(const CPacket& packet) {
    const Client* sender = FindClient(packet.GetClientNumber());
    if (!sender || m_window.isIgnored(sender->GetName()))
        return;
    const std::string text = packet.GetMessageText();
    AddChatText(text, kChatPublic, sender->GetName(), kSenderColor);
    const Client* own = OwnRecord();
    // A slash line other than an emote is not shown, so it tells nothing.
    const bool shown =
        text.rfind('/', 0) != 0 || text.rfind("/e", 0) == 0 || text.rfind("/me", 0) == 0;
    // A notice needs the own record, another sender, a shown line, and the own name as a whole
    // word.
    if (m_notices && own && sender != own && shown && MentionsName(text, own->GetName()))
        m_notices->notice(NoticeKind::NameMentioned, sender->GetName(), text);
}

void LobbySession::OnPrivateMessage(const CPacket& packet) {
    const Client* sender = FindClient(packet.GetClientNumber());
    if (!sender || m_window.isIgnored(sender->GetName()))
        return;
    m_window.playSound("private_message");
    AddChatText(packet.GetMessageText(), kChatPrivate, std::string(sender->GetName()) + " te dice",
                kWhite);
    if (m_notices)
        m_notices->notice(NoticeKind::PrivateMessage, sender->GetName(), packet.GetMessageText());
}

void LobbySession::OnDestroyGame(const CPacket& packet) {
    const std::uint16_t game = packet.GetGameNumber();
    // The info pane is cleared when the room whose info it holds is destroyed.
    if (game == m_shownInfoGame) {
        m_window.showGameInfo("");
        m_shownInfoGame = 0;
    }
    if (const MatchRoom* room = FindMatchRoom(game)) {
        m_window.removeItem(ListOf(*room), room->GetNumber());
        m_window.resort(ListOf(*room));
    }
}

void LobbySession::OnGameSelect(CPacket& packet) {
    const Client* client = FindClient(packet.GetClientNumber());
    if (!client) {
        MatchClientSocket::PacketProc(packet);
        return;
    }
    // Read before the base moves the record, so the rooms left can be updated.
    const std::uint16_t oldGame = client->GetGameNumber();
    const std::uint16_t oldLobby = client->GetLobbyNumber();
    MatchClientSocket::PacketProc(packet);
    // The base never deletes a record on a selection.
    SelectionLeft(*client, oldLobby, oldGame);
    SelectionEntered(*client, client->GetLobbyNumber(), client->GetGameNumber());
    // The own move ends any shown game info and may change the game buttons.
    if (client->GetClientNumber() == GetOwnNumber()) {
        UpdateGameButtons();
        m_window.showGameInfo("");
        m_shownInfoGame = 0;
    }
}

void LobbySession::OnAction(CPacket& packet) {
    MatchClientSocket::PacketProc(packet);
    // Only confirmed-players and max-players actions change the count cell of the sender's game.
    if (packet.GetActionType() != kActionConfirmedPlayers &&
        packet.GetActionType() != kActionMaxPlayers)
        return;
    const Client* sender = FindClient(packet.GetClientNumber());
    if (sender && FindMatchRoom(sender->GetGameNumber()))
        UpdateRoomCount(sender->GetGameNumber());
}

void LobbySession::OnDenied(const CPacket& packet) {
    // Denials are acted on only while a join is pending; an unknown reason leaves it pending.
    if (!m_joinPending)
        return;
    switch (packet.GetDeniedReason()) {
    case kDeniedStarted:
        AddDebugLine("ChatGameAlreadyStarted");
        break;
    case kDeniedFull:
        m_window.messageBox(m_window.text("WarningGameFull"), m_window.text("WarningTitle"));
        break;
    case kDeniedClosed:
        AddDebugLine("ChatGameAlreadyClosed");
        break;
    case kDeniedUnknown:
        AddDebugLine("ChatGameDoesNotExist");
        break;
    case kDeniedPassword:
        m_window.messageBox(m_window.text("WarningWrongPassword"), m_window.text("WarningTitle"));
        break;
    default:
        return;
    }
    m_joinPending = false;
}

void LobbySession::OnExit(CPacket& packet) {
    const Client* client = FindClient(packet.GetClientNumber());
    if (!client) {
        MatchClientSocket::PacketProc(packet);
        return;
    }
    // Everything needed is read before the base deletes the record. The own exit records the
    // channel to return to and clears all rows.
    const bool own = packet.GetClientNumber() == GetOwnNumber();
    const std::uint16_t oldGame = client->GetGameNumber();
    const std::uint16_t oldLobby = client->GetLobbyNumber();
    if (own)
        m_channelReturn.connectionEnded();
    PlayerLeft(*client);
    if (own)
        ClearLists();
    MatchClientSocket::PacketProc(packet); // deletes the record
    // Counts are refreshed by number, as the record is gone; UpdateRoomCount skips a room that has
    // vanished.
    UpdateRoomCount(oldGame);
    UpdateRoomCount(oldLobby);
}

// The own session ended: the registries are emptied below, and rows of
// players and rooms that no longer exist must not stay on display.
void LobbySession::ClearLists() {
    // Removes every known player row, and every room row in both lists.
    for (const auto& [number, record] : GetClients())
        m_window.removeItem(LobbyList::Players, number);
    for (std::size_t key = 0; key < limits::kRoomKeys; ++key)
        if (const MatchRoom* room = FindMatchRoom(static_cast<std::uint16_t>(key)))
            m_window.removeItem(ListOf(*room), room->GetNumber());
}

// ---- view updates ------------------------------------------------------

bool LobbySession::SharesRoomWithOwn(const Client& client) {
    const Client* own = OwnRecord();
    if (!own)
        return false;
    // Plain equality: a player who has just arrived is in no room yet, and
    // shares "no game" (0) with everyone outside a game.
    return client.GetLobbyNumber() == own->GetLobbyNumber() ||
           client.GetGameNumber() == own->GetGameNumber();
}

void LobbySession::PlayerJoined(const Client& client) {
    // Added plain, then filled in with room and status by UpdatePlayerRow.
    m_window.addItem(LobbyList::Players, client.GetClientNumber(), client.GetName(), kWhite);
    UpdatePlayerRow(client);
    // The own join puts the player's name and the server name into the window title.
    if (client.GetClientNumber() == GetOwnNumber())
        m_window.setTitle(FillText(m_window.text("MainTitle"), {client.GetName(), m_serverName}));
    if (SharesRoomWithOwn(client))
        AddSystemLine(FillText(m_window.text("ChatWelcome"), {client.GetName()}));
}

void LobbySession::PlayerLeft(const Client& client) {
    // Only another player's leave from a shared room gets a chat line.
    if (client.GetClientNumber() != GetOwnNumber() && SharesRoomWithOwn(client))
        AddSystemLine(FillText(m_window.text("ChatLeave"), {client.GetName()}));
    UpdateRoomCount(client.GetLobbyNumber());
    UpdateRoomCount(client.GetGameNumber());
    m_window.removeItem(LobbyList::Players, client.GetClientNumber());
}

void LobbySession::SetRowColor(const Client& client) {
    const std::uint32_t status = client.GetStatus();
    // Priority: presence check over playing over away; with none of them, the row keeps the text
    // colour.
    int slot = ColorSlot::Text;
    if (status & kClientPresenceCheck)
        slot = ColorSlot::Timeout;
    else if (status & kClientPlaying)
        slot = ColorSlot::Playing;
    else if (status & kClientAway)
        slot = ColorSlot::Away;
    m_window.setItemColor(LobbyList::Players, client.GetClientNumber(),
                          m_window.listColor(LobbyList::Players, slot));
}

void LobbySession::UpdatePlayerRow(const Client& client) {
    // A player in a game is shown with the game, otherwise with his lobby; no known room means no
    // update.
    const std::uint16_t number =
        client.GetGameNumber() != 0 ? client.GetGameNumber() : client.GetLobbyNumber();
    const MatchRoom* room = FindMatchRoom(number);
    if (!room)
        return;
    const int item = client.GetClientNumber();
    m_window.setSubItem(LobbyList::Players, item, 0, client.GetName());
    m_window.setSubItem(LobbyList::Players, item, 1, room->GetName());
    SetRowColor(client);
    const std::uint32_t status = client.GetStatus();
    // Playing or away players are shown as "(name)" unless a presence check is on.
    if (!(status & kClientPresenceCheck) && (status & (kClientPlaying | kClientAway)))
        m_window.setSubItem(LobbyList::Players, item, 0, Parenthesised(client.GetName()));
}

// Every room of the session's registry is a QuillonRoom (the room socket makes
// them); a game counts the players its host confirmed, a channel its members.
std::uint32_t LobbySession::ShownPlayers(const MatchRoom& room) {
    if (room.GetStatus() & kRoomChannel)
        return room.GetPlayerCount();
    return static_cast<const QuillonRoom&>(room).GetConfirmedPlayers();
}

void LobbySession::UpdateRoomCount(std::uint16_t number) {
    // Room 0 means none, as for a player outside any game.
    if (number == 0)
        return;
    const MatchRoom* room = FindMatchRoom(number);
    if (!room)
        return;
    m_window.setSubItem(ListOf(*room), room->GetNumber(), 1,
                        CountText(ShownPlayers(*room), room->GetMaxPlayers()));
}

void LobbySession::RoomCreated(const MatchRoom& room) {
    // A password room shows as "(name)" in its own colour; its count starts at 0.
    const bool locked = (room.GetStatus() & kRoomPassword) != 0;
    const LobbyList list = ListOf(room);
    m_window.addItem(list, room.GetNumber(),
                     locked ? Parenthesised(room.GetName()) : room.GetName(),
                     locked ? kPasswordRoomColor : kWhite);
    m_window.setSubItem(list, room.GetNumber(), 1, CountText(0, room.GetMaxPlayers()));
}

void LobbySession::SelectionLeft(const Client& client, std::uint16_t oldLobby,
                                 std::uint16_t oldGame) {
    // The own client leaving the launched game's room ends that game for the lobby: the window
    // comes back and game mode ends.
    if (client.GetClientNumber() == GetOwnNumber() && m_launch.gameRoom >= 0 &&
        oldGame == m_launch.gameRoom) {
        m_launch.gameRoom = -1;
        m_window.showWindow();
        if (m_launch.gameMode) {
            m_launch.gameMode = false;
            m_window.gameModeChanged(false);
        }
    }
    UpdateRoomCount(oldLobby);
    UpdateRoomCount(oldGame);
}

void LobbySession::SelectionEntered(const Client& client, std::uint16_t newLobby,
                                    std::uint16_t newGame) {
    UpdateRoomCount(newGame);
    UpdateRoomCount(newLobby);
    SetRowColor(client);
    const bool own = client.GetClientNumber() == GetOwnNumber();
    // The own entry answers any pending join, so later denials are ignored.
    if (own)
        m_joinPending = false;
    // A game room takes precedence over the lobby for the row's room cell.
    const MatchRoom* room = FindMatchRoom(newGame != 0 ? newGame : newLobby);
    if (!room)
        return;
    m_window.setSubItem(LobbyList::Players, client.GetClientNumber(), 1, room->GetName());
    if (!own) {
        const Client* me = OwnRecord();
        // Another player entering the own game is worth a notice.
        if (m_notices && me && newGame != 0 && me->GetGameNumber() == newGame)
            m_notices->notice(NoticeKind::JoinedOwnGame, client.GetName(), room->GetName());
        return;
    }
    // Gets the password only when this room is the one last selected, so a move the own client did
    // not ask for gives none.
    m_channelReturn.entered(*this, *room, RoomPassword(room->GetNumber()));
    const std::uint16_t number = room->GetNumber();
    const std::int32_t type = room->GetType();
    // A started game hosted by someone else is joined by launching the client; launchClient
    // returning 1 counts as launched.
    if ((room->GetStatus() & kRoomStarted) && room->GetHost() != GetOwnNumber()) {
        m_launch.launchedType = type;
        // A join that did not start the game leaves no launched game behind,
        // or the game buttons would stay as if one ran; and the player goes
        // back to his channel, or he would stay in a game he does not play,
        // marked as playing, with no way out.
        if (!m_launcher || m_launcher->launchClient(number) != 1) {
            m_launch.launchedType = -1;
            if (const Client* own = OwnRecord())
                SelectGame(own->GetLobbyNumber(), "");
        }
    }
    // The launch may have ended the session (a message box, a lost
    // connection); the room is looked up again.
    if (FindMatchRoom(number) && type == m_launch.launchedType) {
        // The room is recorded as the launched game's, and any info the game sent is sent again
        // for it.
        m_launch.gameRoom = number;
        if (!m_launch.gameInfo.empty())
            SendGameInfo(m_launch.gameInfo);
    }
}

void LobbySession::UpdateGameButtons() {
    // Without an own record, only the new-game button is offered.
    if (!OwnRecord()) {
        m_window.hideElement("leavegame");
        m_window.showElement("newgame");
        m_window.hideElement("startgame");
        return;
    }
    // New game is offered only when there is no launched type and no game room.
    if (m_launch.launchedType == -1 && m_launch.gameRoom == -1)
        m_window.showElement("newgame");
    else
        m_window.hideElement("newgame");
}

// ---- chat --------------------------------------------------------------

void LobbySession::AddChatText(const std::string& text, ChatKind kind, const std::string& sender,
                               std::int32_t senderColor) {
    // Debug lines are dropped unless /toggledebug turned them on.
    if (kind == kChatDebug && !m_debugChat)
        return;
    std::string copy;
    copy.reserve(text.size());
    // Control bytes are removed before the slash checks and display.
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 32)
            copy += c;
    std::string emote;
    // Emotes put the sender in front: "/me waves" from bob becomes "bob waves". Any other slash
    // line is not shown.
    if (copy.rfind("/me", 0) == 0)
        emote = sender + copy.substr(3);
    else if (copy.rfind("/e", 0) == 0)
        emote = sender + copy.substr(2);
    else if (copy.rfind("/", 0) == 0)
        return;
    else {
        // System and private lines have their own colour slots; all others use the message slot.
        const int slot = kind == kChatSystem    ? ColorSlot::System
                         : kind == kChatPrivate ? ColorSlot::PrivateMessage
                                                : ColorSlot::Message;
        m_window.addChatLine(copy, kind, m_window.chatColor(slot), sender, senderColor);
        return;
    }
    // An emote line carries no sender column, hence the empty sender and the -1 colour.
    m_window.addChatLine(emote, kChatEmote, m_window.chatColor(ColorSlot::Emote), "", -1);
}

void LobbySession::AddSystemLine(const std::string& text) {
    AddChatText(text, kChatSystem, "", kWhite);
}

void LobbySession::AddDebugLine(const std::string& key) {
    AddChatText(m_window.text(key), kChatDebug, "", kWhite);
}

void LobbySession::SubmitChatLine(const std::string& line) {
    if (line.empty())
        return;
    // Matches by prefix: known commands act locally, emotes and plain text are sent, and other
    // slash lines are dropped. The input clears in every non-empty case.
    auto startsWith = [&line](const char* prefix) { return line.rfind(prefix, 0) == 0; };
    if (startsWith("/toggledebug")) {
        m_debugChat = !m_debugChat;
    } else if (startsWith("/logall")) {
        LogAllClients();
        LogAllMatchRooms();
    } else if (startsWith("/sgi")) {
        SendGameInfo("");
    } else if (startsWith("/status")) {
        // Known, does nothing.
    } else if (startsWith("/e") || startsWith("/me") || !startsWith("/")) {
        SendChatMessage(line);
    }
    m_window.clearInput();
}

void LobbySession::ToggleSleep() {
    // Only one away request is out at a time; the flag clears when the server echoes the own away
    // packet.
    if (m_awayPending)
        return;
    const Client* own = OwnRecord();
    m_awayPending = true;
    // Toggles: an away player sends 0, and anyone else, including when there is no own record,
    // sends the away flag.
    const bool away = own && (own->GetStatus() & kClientAway);
    SendAway(away ? 0 : static_cast<std::uint8_t>(kClientAway));
}

void LobbySession::ClearGameInfo() {
    m_window.showGameInfo("");
    m_requestedInfoGame = 0;
}

// ---- sending -----------------------------------------------------------

int LobbySession::SendChatMessage(const std::string& text) {
    return IsConnected() ? Send(CPacketMessage(GetOwnNumber(), text.c_str())) : 0;
}

int LobbySession::SendPrivateMessage(const std::string& text, std::uint16_t receiver) {
    return IsConnected() ? Send(CPacketPrivateMessage(GetOwnNumber(), receiver, text.c_str())) : 0;
}

int LobbySession::SelectGame(std::uint16_t game, const std::string& password) {
    const Client* own = OwnRecord();
    // Already in that room: nothing is sent, and a pending join ends.
    if (own && own->GetGameNumber() == game) {
        m_joinPending = false;
        return 0;
    }
    // Remembered so RoomPassword can hand the password on when the entry arrives.
    m_selectedGame = game;
    m_selectedPassword = password;
    return Send(CPacketGameSelect(GetOwnNumber(), game, 0, password.c_str()));
}

std::string LobbySession::RoomPassword(std::uint16_t room) const {
    return room == m_selectedGame ? m_selectedPassword : std::string();
}

int LobbySession::CreateMatchRoom(std::uint8_t type, std::uint16_t maxPlayers, const char* name,
                                  const char* password) {
    // A type-0 room with a non-empty password is reported to the channel return.
    if (type == 0 && name && password && *password)
        m_channelReturn.created(name, password);
    return QuillonRoomSocket::CreateMatchRoom(type, maxPlayers, name, password);
}

int LobbySession::SendAction(std::uint8_t type, std::uint32_t value) {
    return IsConnected() ? Send(CPacketAction(GetOwnNumber(), type, value)) : 0;
}

int LobbySession::RequestGameInfo(std::uint16_t game) {
    // Remembered so OnHugeReady shows only the reply to this request.
    m_requestedInfoGame = game;
    return SendAction(kActionGameInfoRequest, game);
}

int LobbySession::SendAway(std::uint8_t flags) {
    return IsConnected() ? Send(CPacketAway(GetOwnNumber(), flags)) : 0;
}

int LobbySession::SendGameInfo(const std::string& text) {
    if (!IsConnected())
        return 0;
    // The server takes no longer text: say so rather than lose it quietly.
    if (text.size() > limits::kMaxGameInfoText) {
        AddSystemLine(FillText(m_window.text("ErrorGameInfoTooLong"),
                               {std::to_string(limits::kMaxGameInfoText)}));
        return 0;
    }
    const Client* own = OwnRecord();
    HugeData transfer;
    // The length counts the two-byte room number, the text and its terminating zero: "abc" gives
    // 6.
    transfer.Begin(GetOwnNumber(), kHugeGameInfo, static_cast<std::uint32_t>(text.size() + 3));
    transfer.PutWord(own ? own->GetGameNumber() : 0);
    transfer.PutString(text.c_str());
    // The bundle's lock is held for the whole send.
    auto lock = GetBundle().Lock();
    transfer.Send(GetBundle());
    return 1;
}
