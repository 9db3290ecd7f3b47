/*
 * Owns player records in a map keyed by number and mirrors them in a vector of raw pointers for
 * constant-time look-up. Insert, delete and reset change both together. Unknown numbers get one
 * function-local static empty record, shared by every manager.
 */
#include "net/ClientManager.h"

#include "log/Log.h"

Client& ClientManager::EmptyClient() {
    static Client empty;
    return empty;
}

Client* ClientManager::CreateNewClient(std::uint16_t number, const char* name) {
    return InsertNewClient(number, std::make_unique<Client>(number, name));
}

Client* ClientManager::InsertNewClient(std::uint16_t number, std::unique_ptr<Client> client) {
    if (!client)
        return nullptr;
    // Reserves the key first, so a duplicate is found before the record is moved. On that path the
    // unique_ptr argument is destroyed on return.
    auto [entry, inserted] = m_clients.try_emplace(number, nullptr);
    if (!inserted) {
        LogLine("Fehler: ClientManager.InsertNewClient Client:%u existiert schon.", number);
        return nullptr;
    }
    entry->second = std::move(client);
    // Inserting number 7 into a vector of size 3 grows it to 8, with slots 3 to 6 null.
    if (number >= m_byNumber.size())
        m_byNumber.resize(number + 1u, nullptr);
    m_byNumber[number] = entry->second.get();
    return entry->second.get();
}

Client& ClientManager::GetClient(std::uint16_t number) {
    Client* client = FindClient(number);
    if (client)
        return *client;
    // Callers may modify what they get; the shared record is handed out
    // empty every time, so nothing sticks to it.
    EmptyClient().Reset();
    return EmptyClient();
}

Client* ClientManager::FindClient(std::uint16_t number) {
    return number < m_byNumber.size() ? m_byNumber[number] : nullptr;
}

bool ClientManager::DeleteClient(std::uint16_t number) {
    if (number < m_byNumber.size())
        m_byNumber[number] = nullptr;
    return m_clients.erase(number) != 0;
}

void ClientManager::SetAway(std::uint16_t number, std::uint8_t flags) {
    // The clear mask is the away-group bits the byte lacks. Flags 0x10 clear 0x60 and set 0x10.
    GetClient(number).Modify(flags, (flags & kClientAwayGroup) ^ kClientAwayGroup, 0);
}

void ClientManager::ResetClients() {
    m_byNumber.clear();
    m_clients.clear();
}

void ClientManager::LogAllClients() const {
    LogLine("Status: ClientManager.LogAllClients.");
    for (const auto& entry : m_clients)
        entry.second->Log();
}
