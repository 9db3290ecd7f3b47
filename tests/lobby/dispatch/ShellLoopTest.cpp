/*
 * Checks ShellLoop's 50 ms step grid, its logic step (mouse polling, game commands, the reconnect
 * question) and the close question, all through the fake's logged calls.
 */
#include "app/dispatch/ShellLoop.h"

#include "FakeShellHost.h"

#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

// From 1050 the steps due by 1260 are 1100, 1150, 1200 and 1250, so 4; the last tick stays on the
// grid at 1250, not 1260. After the wrap, 0x40 - 0xFFFFFFF0 is 80 ms in unsigned arithmetic, one
// step.
TEST(ShellLoop, StepsFollowTheFiftyMillisecondGrid) {
    FakeShellHost host;
    ShellLoop loop(host, host);
    loop.restart(1000);
    EXPECT_EQ(loop.fixedStep(1049), 0);
    EXPECT_EQ(loop.fixedStep(1050), 1);
    EXPECT_EQ(loop.fixedStep(1260), 4); // catches up, then draws once
    EXPECT_EQ(loop.lastTick(), 1250u);
    loop.restart(0xFFFFFFF0u); // the tick count wraps
    EXPECT_EQ(loop.fixedStep(0x00000040u), 1);
}

TEST(ShellLoop, LogicStepPollsTheMouseOnlyWhileActiveAndRunsGameCommands) {
    FakeShellHost host;
    ShellLoop loop(host, host);
    loop.logicStep();
    EXPECT_EQ(host.calls, Calls{"game commands"});
    host.calls.clear();
    loop.setWindowActive(true);
    loop.logicStep();
    EXPECT_EQ(host.calls, (Calls{"poll", "game commands"}));
}

TEST(ShellLoop, NothingHappensWhileADialogRunsNotEvenTheReconnectQuestion) {
    FakeShellHost host;
    host.connected = false;
    ShellLoop loop(host, host);
    loop.setDialogRunning(true);
    loop.logicStep();
    EXPECT_TRUE(host.calls.empty());
    loop.setDialogRunning(false);
    host.yesAnswer = true;
    host.reconnectWorks = true;
    loop.logicStep();
    EXPECT_EQ(host.calls, (Calls{"ask DisconnectedText", "reconnect", "game commands"}));
}

// The second step logs nothing, so the close is posted once; after that, `confirmClose` agrees
// without asking.
TEST(ShellLoop, RefusingToReconnectClosesOnceWithoutTheCloseQuestion) {
    FakeShellHost host;
    host.connected = false;
    host.yesAnswer = false;
    ShellLoop loop(host, host);
    loop.logicStep();
    loop.logicStep();
    EXPECT_EQ(host.calls, (Calls{"ask DisconnectedText", "close"}));
    host.calls.clear();
    EXPECT_TRUE(loop.confirmClose());
    EXPECT_TRUE(host.calls.empty());
}

// A failed reconnect skips the game commands for that step, and the next step asks again.
TEST(ShellLoop, AFailedReconnectAsksAgainAtTheNextStep) {
    FakeShellHost host;
    host.connected = false;
    ShellLoop loop(host, host);
    loop.logicStep();
    loop.logicStep();
    EXPECT_EQ(host.calls,
              (Calls{"ask DisconnectedText", "reconnect", "ask DisconnectedText", "reconnect"}));
}

TEST(ShellLoop, CloseQuestion) {
    FakeShellHost host;
    ShellLoop loop(host, host);
    host.yesAnswer = false;
    EXPECT_FALSE(loop.confirmClose());
    host.yesAnswer = true;
    EXPECT_TRUE(loop.confirmClose());
    EXPECT_EQ(host.calls, (Calls{"ask ExitText", "ask ExitText"}));
}

} // namespace
