/*
 * Keeps one room's membership in two lists of client pointers: players, counted in m_playerCount,
 * and a waiting list. Each client's m_roomEntries is kept equal to the number of listings that
 * name it. Every push raises that count, and every erase, Unlist on destruction and Clear lower
 * it, which lets MatchManager::ForgetClient skip clients that are listed nowhere. Joining sets the
 * client's lobby or game number, depending on whether the room is a channel, and the owner socket,
 * when one is set, is sent the resulting status changes.
 */
#include "net/MatchRoom.h"

#include "log/Log.h"
#include "net/Client.h"
#include "net/ClientSocket.h"
#include "net/Packets.h"

#include <algorithm>

MatchRoom::MatchRoom(std::uint16_t number, std::uint8_t type, const char* name,
                     const char* password, std::uint16_t host, std::uint16_t maxPlayers,
                     std::uint32_t flags)
    : m_type(type), m_number(number), m_maxPlayers(maxPlayers), m_host(host),
      m_status(kRoomExists | flags), m_name(name ? name : ""),
      m_password(password ? password : "") {}

MatchRoom::~MatchRoom() {
    Unlist();
}

void MatchRoom::Unlist() {
    // Runs before the lists are dropped, so each client's entry count still matches the listings
    // that remain.
    for (const auto* list : {&m_players, &m_waiting})
        for (Client* client : *list)
            --client->m_roomEntries;
}

int MatchRoom::AddPlayer(Client* client, std::uint8_t joinFlags) {
    if (!client) {
        LogLine("Fehler: MatchRoom.AddPlayer NullPointer.");
        return 0;
    }
    bool channel = (m_status & kRoomChannel) != 0;
    std::uint16_t current = channel ? client->GetLobbyNumber() : client->GetGameNumber();
    // Joining the room the client already holds answers 0 and changes nothing.
    if (current == m_number)
        return 0;
    bool full = m_maxPlayers != 0 && m_playerCount >= m_maxPlayers;
    // A client joins the players when it did not ask for the waiting list and a place is free; a
    // maxPlayers of 0 means there is no limit.
    if (!(joinFlags & kSelectWaitingList) && !full) {
        m_players.push_back(client);
        ++client->m_roomEntries;
        ++m_playerCount;
    } else {
        // Without kRoomWaitingList, both a full room and a waiting-list request are refused.
        if (!(m_status & kRoomWaitingList))
            return 0;
        m_waiting.push_back(client);
        ++client->m_roomEntries;
        client->Modify(kClientWaiting, 0, 0);
        if (m_owner)
            m_owner->Send(CPacketStatus(client->GetClientNumber(), kClientWaiting));
    }
    // A waiting client also takes on the room's number.
    if (channel)
        client->SetLobbyNumber(m_number);
    else
        client->SetGameNumber(m_number);
    // Joining a started room marks the client as playing and reports its away bits to the owner.
    if (m_status & kRoomStarted) {
        client->Modify(kClientPlaying, 0, 0);
        if (m_owner)
            m_owner->Send(
                CPacketAway(client->GetClientNumber(),
                            static_cast<std::uint8_t>(client->GetStatus() & kClientAwayGroup)));
    }
    return 1;
}

void MatchRoom::RemovePlayer(Client* client) {
    if (!client) {
        LogLine("Fehler: MatchRoom.RemovePlayer NullPointer.");
        return;
    }
    // Only the first listing is removed, and the players are checked before the waiting list.
    auto player = std::find(m_players.begin(), m_players.end(), client);
    if (player != m_players.end()) {
        m_players.erase(player);
        --client->m_roomEntries;
        --m_playerCount;
        return;
    }
    auto waiting = std::find(m_waiting.begin(), m_waiting.end(), client);
    if (waiting != m_waiting.end()) {
        m_waiting.erase(waiting);
        --client->m_roomEntries;
    }
}

int MatchRoom::PacketProc(CPacket& packet) {
    LogLine("Status: MatchRoom.PacketProc Unhandled %s.", packet.GetClassName());
    return 0;
}

Client* MatchRoom::GetPlayer(std::uint16_t number) const {
    for (const auto* list : {&m_players, &m_waiting})
        for (Client* client : *list)
            if (client->GetClientNumber() == number)
                return client;
    return nullptr;
}

void MatchRoom::SetMaxPlayers(std::uint16_t count) {
    // A count of 0 lifts the limit; a limit below the current player count is refused.
    if (count != 0 && count < m_playerCount) {
        LogLine("Fehler: MatchRoom.SetMaxPlayers Es sind zuviele Clients im Raum (%u %u).",
                m_playerCount, count);
        return;
    }
    m_maxPlayers = count;
}

void MatchRoom::SetPassword(const char* text) {
    if (text)
        m_password = text;
}

void MatchRoom::SetParameter(const char* text) {
    if (text)
        m_parameter = text;
}

std::uint32_t MatchRoom::Modify(std::uint32_t set, std::uint32_t clear, std::uint32_t toggle) {
    // The order is clear, then set, then toggle: status 0b0110 with set 0b0001, clear 0b0100 and
    // toggle 0b0010 gives 0b0001.
    m_status &= ~clear;
    m_status |= set;
    m_status ^= toggle;
    return m_status;
}

void MatchRoom::Clear() {
    m_type = 0;
    m_number = 0;
    m_maxPlayers = 0;
    m_playerCount = 0;
    m_host = 0;
    m_status = 0;
    m_name.clear();
    m_password.clear();
    m_parameter.clear();
    m_gameInfo.clear();
    m_owner = nullptr;
    // Unlist runs before the lists are cleared; otherwise the clients would keep entries for
    // listings that no longer exist.
    Unlist();
    m_players.clear();
    m_waiting.clear();
}

void MatchRoom::Log() const {
    // The password is never written in clear; only whether there is one.
    LogLine("Status: MatchRoom.Log Room:%u Type:%u Max:%u Act:%u Host:%u Status:0x%08x Name:%s "
            "Password:%s Parameter:%s GameInfo:%s.",
            m_number, m_type, m_maxPlayers, m_playerCount, m_host, m_status, m_name.c_str(),
            m_password.empty() ? "" : "****", m_parameter.c_str(), m_gameInfo.c_str());
    for (const auto* list : {&m_players, &m_waiting})
        for (const Client* client : *list)
            client->Log();
}
