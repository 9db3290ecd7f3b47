/*
 * Keeps one player's record. MiniClient holds the number, status bits, name and address, and
 * Client adds game and lobby numbers, an id and a buddy list. Set starts a fresh record that is
 * marked in use and connected. Once IsConnected is false, each guarded getter or setter logs and
 * refuses, returning 0 or a placeholder name. After Set, status bits change through Modify.
 */
#include "net/Client.h"

#include "log/Log.h"

#include <algorithm>

MiniClient::MiniClient(std::uint16_t number, const char* name) {
    // Set must come first, because SetName refuses a record that is not yet connected.
    Set(number);
    SetName(name);
}

void MiniClient::Reset() {
    m_number = 0;
    m_status = 0;
    m_ip = 0;
    m_name.clear();
}

// Reset is virtual: from Client's constructor and on a finished Client it resolves to
// Client::Reset, which also clears the game, lobby and buddy fields.
void MiniClient::Set(std::uint16_t number) {
    Reset();
    m_number = number;
    m_status = kClientInUse | kClientConnected;
}

// Clear runs first, set next and toggle last. Status 0x13 with Modify(0x20, 0x10, 0) gives 0x23,
// and a bit in both set and clear ends up set. InUse is forced back on, but Connected can be
// cleared here, after which the guarded getters refuse.
void MiniClient::Modify(std::uint32_t set, std::uint32_t clear, std::uint32_t toggle) {
    m_status &= ~clear;
    m_status |= set;
    m_status ^= toggle;
    m_status |= kClientInUse;
}

// A refused call returns 0, which cannot be told apart from client number 0.
std::uint16_t MiniClient::GetClientNumber() const {
    if (!IsConnected()) {
        LogLine("Fehler: MiniClient.GetClientNumber Client is not connected.");
        return 0;
    }
    return m_number;
}

const char* MiniClient::GetName() const {
    if (!IsConnected()) {
        LogLine("Fehler: MiniClient.GetName Client is not connected.");
        return "-noname-";
    }
    return m_name.c_str();
}

int MiniClient::SetName(const char* name) {
    if (!IsConnected()) {
        LogLine("Fehler: MiniClient.SetName Client is not connected.");
        return 0;
    }
    // A null name keeps the old one and still counts as success.
    if (name)
        m_name = name;
    return 1;
}

void MiniClient::Log() const {
    LogLine("Status: MiniClient.Log Client:%u Name:%s Status:0x%08x IP:0x%08x.", m_number,
            m_name.c_str(), m_status, m_ip);
}

Client::Client(std::uint16_t number, const char* name) {
    Set(number);
    SetName(name);
}

void Client::Reset() {
    MiniClient::Reset();
    m_gameNumber = 0;
    m_lobbyNumber = 0;
    m_id = 0;
    m_buddies.clear();
}

std::uint16_t Client::GetGameNumber() const {
    if (!IsConnected()) {
        LogLine("Fehler: Client.GetGameNumber Client is not connected.");
        return 0;
    }
    return m_gameNumber;
}

std::uint16_t Client::GetLobbyNumber() const {
    if (!IsConnected()) {
        LogLine("Fehler: Client.GetLobbyNumber Client is not connected.");
        return 0;
    }
    return m_lobbyNumber;
}

int Client::SetGameNumber(std::uint16_t number) {
    if (!IsConnected()) {
        LogLine("Fehler: Client.SetGameNumber Client is not connected.");
        return 0;
    }
    m_gameNumber = number;
    return 1;
}

int Client::SetLobbyNumber(std::uint16_t number) {
    if (!IsConnected()) {
        LogLine("Fehler: Client.SetLobbyNumber Client is not connected.");
        return 0;
    }
    m_lobbyNumber = number;
    return 1;
}

// Only the first match is removed. AddBuddy accepts duplicates, so a number added twice needs two
// removals.
void Client::RemoveBuddy(std::uint16_t number) {
    auto found = std::find(m_buddies.begin(), m_buddies.end(), number);
    if (found != m_buddies.end())
        m_buddies.erase(found);
}

// The base line comes first, so both halves of one record log together.
void Client::Log() const {
    MiniClient::Log();
    LogLine("Status: Client.Log Spiel:%u Lobby:%u ID:%lu IDString:%s.", m_gameNumber, m_lobbyNumber,
            static_cast<unsigned long>(m_id), m_idString.c_str());
    LogLine("Status: Client.Log Buddies:");
    for (auto buddy : m_buddies)
        LogLine("Status: Client.Log Buddy:%lu.", static_cast<unsigned long>(buddy));
}
