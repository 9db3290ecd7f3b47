#pragma once

// A real morvex-server on loopback and lobby sessions with recording windows,
// all served by one poll driver in the test's thread.
#include "RecordingLobbyWindow.h"
#include "ServerProcess.h"
#include "TempDir.h"
#include "app/session/LobbySession.h"
#include "log/Log.h"
#include "net/Client.h"
#include "platform/PollDriver.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

struct SessionPlayer {
    RecordingLobbyWindow window;
    LobbySession session{window};

    std::uint16_t Number() const { return session.GetOwnNumber(); }
    Client* Own() { return session.OwnRecord(); }
    std::uint16_t Game() { return Own() ? Own()->GetGameNumber() : 0; }
    std::uint16_t Lobby() { return Own() ? Own()->GetLobbyNumber() : 0; }
};

class SessionLobby : public ::testing::Test {
protected:
    void SetUp() override { SetLogDirectory(dir.path()); }

    void StartServer(const std::vector<std::string>& extra = {}) {
        server = std::make_unique<ServerProcess>(dir.path(), extra);
        ASSERT_NE(server->Port(), 0);
    }

    SessionPlayer& Connect(const std::string& name) {
        players.push_back(std::make_unique<SessionPlayer>());
        SessionPlayer& p = *players.back();
        p.window.texts = {{"MainTitle", "%s on %s"},
                          {"ChatWelcome", "%s has arrived."},
                          {"ChatLeave", "%s has left."}};
        p.session.SetServerName("Hafen");
        p.session.Set(&driver, 0);
        p.session.SetIdentity(name.c_str(), 0);
        EXPECT_EQ(p.session.StartClient("127.0.0.1", server->Port(), 31, 1), 1);
        EXPECT_TRUE(Until([&] { return p.Lobby() == 1; })) << name << " did not get into the lobby";
        return p;
    }

    template <typename Done> bool Until(Done done, double seconds = 20) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            driver.RunOnce(10);
        }
        return true;
    }
    bool SeesChat(SessionPlayer& p, const std::string& text) {
        return Until([&] { return p.window.hasChat(text); });
    }

    testsupport::TempDir dir;
    platform::PollDriver driver;
    std::unique_ptr<ServerProcess> server;
    std::vector<std::unique_ptr<SessionPlayer>> players;
};
