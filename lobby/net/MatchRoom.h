#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CPacket;
class Client;
class ClientSocket;

// Room status flags.
enum RoomStatus : std::uint32_t {
    kRoomExists = 0x1,
    kRoomPassword = 0x2,
    kRoomChannel = 0x4,
    kRoomOfServer = 0x8,
    kRoomStarted = 0x10,
    kRoomWaitingList = 0x20,
    kRoomQuillon = 0x80000000u,
};

// A channel or game room with its players and waiting list. The room does
// not own its members (the client registry does); the packet handlers take
// a member out of its rooms before its record goes.
class MatchRoom {
public:
    MatchRoom() = default;
    MatchRoom(std::uint16_t number, std::uint8_t type, const char* name, const char* password,
              std::uint16_t host, std::uint16_t maxPlayers, std::uint32_t flags);
    virtual ~MatchRoom();
    MatchRoom(const MatchRoom&) = delete;
    MatchRoom& operator=(const MatchRoom&) = delete;

    virtual void Reset() {}
    // 1 when the client was added (to the players or the waiting list).
    virtual int AddPlayer(Client* client, std::uint8_t joinFlags);
    virtual void RemovePlayer(Client* client);
    // The fifth operation of every room class; it does nothing.
    virtual void Idle() {}
    virtual int PacketProc(CPacket& packet);
    virtual void Log() const;

    // The first member with that number (players first, then waiting).
    Client* GetPlayer(std::uint16_t number) const;
    void SetMaxPlayers(std::uint16_t count);
    void SetPassword(const char* text);
    void SetParameter(const char* text);
    std::uint32_t Modify(std::uint32_t set, std::uint32_t clear, std::uint32_t toggle);
    void SetOwner(ClientSocket* owner) { m_owner = owner; }
    // Back to a default-constructed room (the shared empty room is handed
    // out this way).
    void Clear();

    std::uint8_t GetType() const { return m_type; }
    std::uint16_t GetNumber() const { return m_number; }
    std::uint16_t GetMaxPlayers() const { return m_maxPlayers; }
    std::uint16_t GetPlayerCount() const { return m_playerCount; }
    std::uint16_t GetHost() const { return m_host; }
    std::uint32_t GetStatus() const { return m_status; }
    const char* GetName() const { return m_name.c_str(); }
    const char* GetPassword() const { return m_password.c_str(); }
    const char* GetParameter() const { return m_parameter.c_str(); }
    const std::vector<Client*>& GetPlayers() const { return m_players; }
    const std::vector<Client*>& GetWaiting() const { return m_waiting; }
    ClientSocket* GetOwner() const { return m_owner; }

protected:
    std::uint8_t m_type = 0;
    std::uint16_t m_number = 0;
    std::uint16_t m_maxPlayers = 0;
    std::uint16_t m_playerCount = 0;
    std::uint16_t m_host = 0;
    std::uint32_t m_status = 0;
    std::string m_name;
    std::string m_password;
    std::string m_parameter;
    std::string m_gameInfo;
    ClientSocket* m_owner = nullptr;
    std::vector<Client*> m_players;
    std::vector<Client*> m_waiting;

private:
    void Unlist();
};
