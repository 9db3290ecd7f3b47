#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Client status flags.
enum ClientStatus : std::uint32_t {
    kClientInUse = 0x1,
    kClientConnected = 0x2,
    kClientAway = 0x10,
    kClientPlaying = 0x20,
    kClientPresenceCheck = 0x40,
    kClientAwayGroup = 0x70,
    kClientWaiting = 0x100,
};

// A connected player as the server announced it.
class MiniClient {
public:
    MiniClient() = default;
    MiniClient(std::uint16_t number, const char* name);
    virtual ~MiniClient() = default;

    virtual void Reset();
    virtual void Log() const;

    void Set(std::uint16_t number);
    void Modify(std::uint32_t set, std::uint32_t clear, std::uint32_t toggle);
    // In use and connected.
    bool IsConnected() const {
        return (m_status & (kClientInUse | kClientConnected)) == (kClientInUse | kClientConnected);
    }

    std::uint16_t GetClientNumber() const;
    const char* GetName() const;
    int SetName(const char* name);
    std::uint32_t GetStatus() const { return m_status; }
    std::uint32_t GetIp() const { return m_ip; }

protected:
    std::uint16_t m_number = 0;
    std::uint32_t m_status = 0;
    std::string m_name;
    std::uint32_t m_ip = 0;
};

// A player with his rooms and buddies.
class Client : public MiniClient {
public:
    Client() = default;
    Client(std::uint16_t number, const char* name);

    void Reset() override;
    void Log() const override;

    std::uint16_t GetGameNumber() const;
    std::uint16_t GetLobbyNumber() const;
    int SetGameNumber(std::uint16_t number);
    int SetLobbyNumber(std::uint16_t number);

    void AddBuddy(std::uint16_t number) { m_buddies.push_back(number); }
    // Removes the first entry equal to `number`.
    void RemoveBuddy(std::uint16_t number);
    const std::vector<std::uint16_t>& GetBuddies() const { return m_buddies; }
    // How many room lists (players or waiting) name this record. The rooms
    // keep it, so that a departure searches the rooms only when one does.
    unsigned GetRoomEntries() const { return m_roomEntries; }

private:
    friend class MatchRoom;
    unsigned m_roomEntries = 0;
    std::uint16_t m_gameNumber = 0;
    std::uint16_t m_lobbyNumber = 0;
    std::uint32_t m_id = 0;
    std::string m_idString;
    std::vector<std::uint16_t> m_buddies;
};
