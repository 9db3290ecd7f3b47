#include "app/dispatch/ShellLoop.h"

int ShellLoop::fixedStep(std::uint32_t now) {
    // A timer of exactly 50 ms lands on the grid line itself, so a step is
    // due from 50 ms on, not only beyond it.
    int steps = 0;
    while (now - m_lastTick >= kStepMs) {
        logicStep();
        m_lastTick += kStepMs;
        ++steps;
    }
    return steps;
}

void ShellLoop::logicStep() {
    if (m_dialogRunning)
        return;
    if (!m_session.isConnected() && !m_quitWithoutAsking) {
        // The question is a dialog of its own: no step may ask it again
        // while it is open.
        m_dialogRunning = true;
        const bool again = m_shell.askYesNo("DisconnectedText", "DisconnectedTitle");
        m_dialogRunning = false;
        if (!again || !m_shell.reconnect()) {
            if (!again)
                forceClose();
            return;
        }
    }
    if (m_quitWithoutAsking)
        return;
    if (m_windowActive)
        m_shell.pollMouse();
    m_session.runQueuedGameCommands();
}

bool ShellLoop::confirmClose() {
    if (m_quitWithoutAsking)
        return true;
    if (m_dialogRunning)
        return false;
    m_dialogRunning = true;
    const bool yes = m_shell.askYesNo("ExitText", "ExitTitle");
    m_dialogRunning = false;
    if (!yes)
        m_closePosted = false;
    return yes;
}

void ShellLoop::forceClose() {
    m_quitWithoutAsking = true;
    if (m_closePosted)
        return;
    m_closePosted = true;
    m_shell.postClose();
}
