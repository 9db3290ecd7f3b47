#pragma once

#include "app/config/GameRegistry.h"
#include "app/config/GameTables.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

// Looks up every known game with a registry branch: the folder recorded
// there (environment references expanded), and the game counts as
// installed when its executable in that folder can be opened. Stops early
// when `cancel` is set; `complete` tells whether every game was looked at.
std::vector<InstalledGame> SearchInstalledGames(const std::vector<GameEntry>& games,
                                                GameRegistry& registry,
                                                const std::atomic<bool>& cancel,
                                                bool* complete = nullptr);

// What a completed search leaves installed: the games it found, then every
// game installed before that is a native program (no Windows ".exe"), in
// its old order. A native game is not recorded in a Wine prefix's registry,
// so the search cannot find it; dropping it would lose it for good. One the
// search found again is kept once.
std::vector<InstalledGame> MergeSearchResult(const std::vector<InstalledGame>& before,
                                             std::vector<InstalledGame> found);

// The search on a worker thread of its own, for the search dialog.
class RegistrySearch {
public:
    // `onFinished` is called on the worker when every game has been looked
    // at and no cancel is under way; the dialog then closes itself. It must
    // only post a message: it runs on the worker, which cancel() waits for.
    RegistrySearch(std::vector<GameEntry> games, std::unique_ptr<GameRegistry> registry,
                   std::function<void()> onFinished = {});
    // Cancels a search still running.
    ~RegistrySearch();
    RegistrySearch(const RegistrySearch&) = delete;
    RegistrySearch& operator=(const RegistrySearch&) = delete;

    void start();
    // Sets the cancel flag and waits for the worker to end.
    void cancel();
    // Waits for the worker to end without cancelling it.
    void wait();

    bool finished() const { return m_finished.load(); }
    // True when the worker looked at every game. A cancelled search found
    // only part of the games, so its result must not replace the list.
    bool completed() const { return m_completed.load(); }
    // The games found; read it after wait() or cancel().
    const std::vector<InstalledGame>& result() const { return m_result; }

private:
    void run();

    std::vector<GameEntry> m_games;
    std::unique_ptr<GameRegistry> m_registry;
    std::function<void()> m_onFinished;
    std::vector<InstalledGame> m_result;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_completed{false};
    std::thread m_worker;
};
