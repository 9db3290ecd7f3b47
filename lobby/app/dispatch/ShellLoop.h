#pragma once

#include "app/dispatch/SessionHost.h"
#include "app/dispatch/ShellHost.h"

#include <cstdint>

// The main loop's rules, apart from the timer that drives them: the 50 ms
// grid of logic steps, the logic step itself, the "dialog running" state
// that pauses it, and the close question.
class ShellLoop {
public:
    static constexpr std::uint32_t kStepMs = 50;

    ShellLoop(SessionHost& session, ShellHost& shell) : m_session(session), m_shell(shell) {}

    // Starts the grid at `now` (also after game mode, so the steps that
    // the game's time would owe do not run in a burst).
    void restart(std::uint32_t now) { m_lastTick = now; }
    // Runs the logic steps that are due at `now`, one per 50 ms since the
    // last one, and answers how many ran; the caller draws once when any did.
    int fixedStep(std::uint32_t now);
    // Nothing happens while a dialog runs.
    void logicStep();

    bool dialogRunning() const { return m_dialogRunning; }
    void setDialogRunning(bool running) { m_dialogRunning = running; }
    bool windowActive() const { return m_windowActive; }
    void setWindowActive(bool active) { m_windowActive = active; }

    // The window wants to close: true when it may. The close question is
    // skipped after the user refused to reconnect or the session forced it.
    bool confirmClose();
    // Asks the window to close, once, without the close question.
    void forceClose();

    bool quitWithoutAsking() const { return m_quitWithoutAsking; }
    std::uint32_t lastTick() const { return m_lastTick; }

private:
    SessionHost& m_session;
    ShellHost& m_shell;
    std::uint32_t m_lastTick = 0;
    bool m_dialogRunning = false;
    bool m_windowActive = false;
    bool m_quitWithoutAsking = false;
    bool m_closePosted = false;
};
