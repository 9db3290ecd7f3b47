#pragma once

#include "net/Client.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// The registry of connected players, by client number. It owns its
// records; look-ups of unknown numbers answer one shared empty record.
class ClientManager {
public:
    ClientManager() = default;
    virtual ~ClientManager() = default;
    ClientManager(const ClientManager&) = delete;
    ClientManager& operator=(const ClientManager&) = delete;

    // Creates and inserts a record; null when the number is already known.
    virtual Client* CreateNewClient(std::uint16_t number, const char* name);
    // Takes the record; null (and the record dropped) when the number is known.
    Client* InsertNewClient(std::uint16_t number, std::unique_ptr<Client> client);
    // The record, or the shared empty record for an unknown number.
    Client& GetClient(std::uint16_t number);
    // The record, or null: for callers that must not touch the empty record.
    Client* FindClient(std::uint16_t number);
    // Deletes the record; false when the number is unknown.
    bool DeleteClient(std::uint16_t number);
    // Sets the bits of the away byte, clears the away bits it does not carry.
    void SetAway(std::uint16_t number, std::uint8_t flags);
    void ResetClients();
    void LogAllClients() const;

    const std::map<std::uint16_t, std::unique_ptr<Client>>& GetClients() const { return m_clients; }
    static Client& EmptyClient();

private:
    std::map<std::uint16_t, std::unique_ptr<Client>> m_clients;
    // The same records by number, for the look-up every received packet
    // makes; it grows to the highest number seen.
    std::vector<Client*> m_byNumber;
};
