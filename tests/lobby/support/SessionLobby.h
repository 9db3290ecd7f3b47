/*
 * Gives each test player a recording window and a lobby session wired to it, and connects players
 * one at a time, waiting until each reaches the lobby. Tests then read results from the window and
 * from the session's own client record.
 */
#pragma once

// A real morvex-server on loopback and lobby sessions with recording windows,
// all served by one poll driver in the test's thread.
#include "RecordingLobbyWindow.h"
#include "ServerLobby.h"
#include "app/session/LobbySession.h"
#include "net/Client.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

struct SessionPlayer {
    RecordingLobbyWindow window;
    // Declared after window, so the window exists when the session takes it.
    LobbySession session{window};

    std::uint16_t Number() const { return session.GetOwnNumber(); }
    Client* Own() { return session.OwnRecord(); }
    std::uint16_t Game() { return Own() ? Own()->GetGameNumber() : 0; }
    std::uint16_t Lobby() { return Own() ? Own()->GetLobbyNumber() : 0; }
};

class SessionLobby : public ServerLobby<SessionPlayer> {
protected:
    SessionPlayer& Connect(const std::string& name) {
        SessionPlayer& p = NewPlayer();
        // Set before Login so welcome and leave lines arrive already formatted.
        p.window.texts = {{"MainTitle", "%s on %s"},
                          {"ChatWelcome", "%s has arrived."},
                          {"ChatLeave", "%s has left."}};
        p.session.SetServerName("Hafen");
        Login(p, name);
        // Lobby number 1 marks arrival; the wait gives up after waitSeconds.
        EXPECT_TRUE(Until([&] { return p.Lobby() == 1; })) << name << " did not get into the lobby";
        return p;
    }

    bool SeesChat(SessionPlayer& p, const std::string& text) {
        return Until([&] { return p.window.hasChat(text); });
    }
};
