#pragma once

#include "app/launch/GameStarter.h"

#include <string>
#include <utility>
#include <vector>

// Records the starts; the test ends the "game" with End().
class FakeGameStarter : public GameStarter {
public:
    struct Start {
        std::string folder;
        std::string executable;
        std::string commandLine;
    };
    std::vector<Start> starts;
    bool succeed = true;

    bool start(const std::string& folder, const std::string& executable,
               const std::string& commandLine, std::function<void()> ended) override {
        starts.push_back({folder, executable, commandLine});
        if (!succeed)
            return false;
        m_ended = std::move(ended);
        return true;
    }
    bool running() const override { return static_cast<bool>(m_ended); }
    void End() {
        // The callback is moved out and cleared before it runs, so running() is already false
        // inside it.
        auto ended = std::move(m_ended);
        m_ended = nullptr;
        ended();
    }

private:
    std::function<void()> m_ended;
};
