#pragma once

#include "ServerProcess.h"
#include "TempDir.h"
#include "log/Log.h"
#include "platform/PollDriver.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// A real morvex-server on loopback and the test's players, all served by one
// poll driver in the test's thread. A `Player` holds a client `session`.
template <typename Player> class ServerLobby : public ::testing::Test {
protected:
    void SetUp() override { SetLogDirectory(dir.path()); }

    void StartServer(const std::vector<std::string>& extra = {}) {
        server = std::make_unique<ServerProcess>(dir.path(), extra);
        ASSERT_NE(server->Port(), 0);
    }

    Player& NewPlayer() {
        players.push_back(std::make_unique<Player>());
        return *players.back();
    }
    // Connects `p` to the server, which then answers its login.
    void Login(Player& p, const std::string& name) {
        p.session.Set(&driver, 0);
        p.session.SetIdentity(name.c_str(), 0);
        EXPECT_EQ(p.session.StartClient("127.0.0.1", server->Port(), 31, 1), 1);
    }

    // Runs the driver until `done` holds; false after `waitSeconds`.
    template <typename Done> bool Until(Done done) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            driver.RunOnce(10);
        }
        return true;
    }

    // Only a bound on a hang: a loaded machine may take seconds to answer.
    double waitSeconds = 60;
    testsupport::TempDir dir;
    platform::PollDriver driver;
    std::unique_ptr<ServerProcess> server;
    std::vector<std::unique_ptr<Player>> players;
};
