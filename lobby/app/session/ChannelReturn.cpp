#include "app/session/ChannelReturn.h"

#include "app/session/FillText.h"
#include "app/session/LobbySession.h"
#include "app/session/LobbyWindow.h"
#include "net/Limits.h"
#include "net/MatchRoom.h"
#include "net/Packets.h"

#include <utility>

namespace {

bool IsChannel(const MatchRoom& room) {
    return (room.GetStatus() & kRoomChannel) != 0;
}

// Channel numbers change when the server restarts; the name is what the
// player knows the channel by.
const MatchRoom* FindChannel(LobbySession& session, const std::string& name) {
    for (std::size_t key = 0; key < limits::kRoomKeys; ++key) {
        const MatchRoom* room = session.FindMatchRoom(static_cast<std::uint16_t>(key));
        if (room && IsChannel(*room) && name == room->GetName())
            return room;
    }
    return nullptr;
}

} // namespace

void ChannelReturn::entered(LobbySession& session, const MatchRoom& room,
                            const std::string& givenPassword) {
    if (IsChannel(room)) {
        const std::string name = room.GetName();
        if (!givenPassword.empty())
            m_passwords[name] = givenPassword;
        if (!m_createdName.empty() && m_createdName == name)
            m_passwords[name] = m_createdPassword;
        m_current = name;
    }
    m_createdName.clear();
    m_createdPassword.clear();
    const std::string returning = std::exchange(m_returning, {});
    if (!returning.empty() && returning == room.GetName()) {
        session.AddSystemLine(
            FillText(session.Window().text("ChatBackInChannel"), {room.GetName()}));
        return;
    }
    // The server puts every new login into its first channel: the first
    // entry after a login is the moment to go back.
    const std::string pending = std::exchange(m_pending, {});
    if (!pending.empty() && pending != room.GetName())
        returnTo(session, pending);
}

void ChannelReturn::returnTo(LobbySession& session, const std::string& name) {
    const MatchRoom* channel = FindChannel(session, name);
    if (!channel) {
        session.AddSystemLine(FillText(session.Window().text("ChatChannelGone"), {name}));
        return;
    }
    m_returning = name;
    const auto password = m_passwords.find(name);
    session.SetJoinPending(true);
    session.SelectGame(channel->GetNumber(),
                       password == m_passwords.end() ? std::string() : password->second);
}

void ChannelReturn::created(const std::string& name, const std::string& password) {
    m_createdName = name;
    m_createdPassword = password;
}

void ChannelReturn::connectionEnded() {
    // Lost again before the way back was taken: still the same way back.
    if (!m_returning.empty())
        m_pending = std::exchange(m_returning, {});
    else if (!m_current.empty())
        m_pending = m_current;
    m_current.clear();
}
