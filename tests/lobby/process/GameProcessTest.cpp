/*
 * Starts the child probe through GameProcess and checks what the probe wrote about its own start:
 * its arguments, working folder, own process group, an added variable and any inherited
 * descriptors. EndSignal carries the wait status from the end callback, which runs on the watch
 * thread, to the test thread through a mutex and a condition variable. It also counts the calls,
 * so a second report would show up. Each test builds its plan with ProbePlan, which sends the
 * probe's output into the fixture's TempDir.
 */
#include "platform/process/GameProcess.h"

#include "TempDir.h"
#include "TestData.h"

#include <condition_variable>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The end callback's status, handed from the watch thread.
class EndSignal {
public:
    platform::GameProcess::EndCallback callback() {
        // Every call overwrites the status and raises the count. notify_all wakes a wait that is
        // already blocked.
        return [this](int status) {
            std::lock_guard lock(m_mutex);
            m_status = status;
            ++m_calls;
            m_changed.notify_all();
        };
    }
    // The status, or -2 when the game has not ended within a minute.
    int wait() {
        std::unique_lock lock(m_mutex);
        // The predicate covers both spurious wakeups and a callback that ran before wait was
        // entered.
        m_changed.wait_for(lock, std::chrono::seconds(60), [this] { return m_calls > 0; });
        return m_calls > 0 ? m_status : -2;
    }
    int calls() {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_status = 0;
    int m_calls = 0;
};

class GameProcessTest : public ::testing::Test {
protected:
    platform::GameStartPlan ProbePlan(std::vector<std::string> arguments) {
        platform::GameStartPlan plan;
        plan.program = std::filesystem::path(CHILD_PROBE);
        // The program's own path goes first, as argv[0], and the probe prints it as its first arg
        // line.
        arguments.insert(arguments.begin(), plan.program.string());
        plan.arguments = arguments;
        // The space in the folder name checks that the path reaches the child whole.
        std::filesystem::create_directories(m_dir / "game dir");
        plan.workingDir = m_dir / "game dir";
        plan.environment = {{"PROBE_OUT", (m_dir / "probe.txt").string()},
                            {"PROBE_EXTRA", "from the lobby"}};
        return plan;
    }

    testsupport::TempDir m_dir;
    EndSignal m_end;
};

TEST_F(GameProcessTest, StartsInItsOwnGroupAndFolderAndReportsTheEnd) {
    // A descriptor of the lobby that the game must not inherit.
    int leaked = ::open("/dev/null", O_RDONLY);
    // An argument containing a space and an empty argument must each arrive unchanged and
    // separate.
    auto plan = ProbePlan({"/server", "a b", ""});
    plan.environment.emplace_back("PROBE_EXIT", "3");
    platform::GameProcess process;
    std::string error;
    // leaked was opened without close-on-exec, so inherited=0 in the probe's report shows the
    // child did not receive it.
    ASSERT_TRUE(process.Start(plan, m_end.callback(), error)) << error;
    EXPECT_TRUE(process.running());
    int status = m_end.wait();
    ::close(leaked);
    // The PROBE_EXIT value of 3 becomes the exit status inside the wait status.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_FALSE(process.running());
    process.Join();
    // Join after the end still leaves exactly one callback.
    EXPECT_EQ(m_end.calls(), 1);

    std::string expected = "arg=" + std::string(CHILD_PROBE) +
                           "\narg=/server\narg=a b\narg=\ncwd=" + (m_dir / "game dir").string() +
                           "\nown-group=1\nextra=from the lobby\ninherited=0\n";
    EXPECT_EQ(testsupport::ReadText(m_dir / "probe.txt"), expected);

    // A finished game leaves room for the next one.
    plan.environment.back().second = "0";
    // The last variable is PROBE_EXIT, now set to 0. Starting again on the same object shows that
    // a finished game does not block a new Start.
    ASSERT_TRUE(process.Start(plan, m_end.callback(), error)) << error;
    // Terminate and then Join, so the test does not leave a running child behind.
    process.Terminate();
    process.Join();
}

TEST_F(GameProcessTest, TerminateEndsTheGameAndASecondStartIsRefusedMeanwhile) {
    auto plan = ProbePlan({});
    plan.environment.emplace_back("PROBE_WAIT", "1");
    platform::GameProcess process;
    std::string error;
    ASSERT_TRUE(process.Start(plan, m_end.callback(), error)) << error;
    // While the first child waits for a signal, a second Start on the same object fails.
    EXPECT_FALSE(process.Start(plan, m_end.callback(), error));
    process.Terminate();
    int status = m_end.wait();
    ASSERT_TRUE(WIFSIGNALED(status));
    // Terminate ends the game with SIGKILL, which the child cannot catch.
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

TEST_F(GameProcessTest, MissingProgramOrFolderIsAFailedStart) {
    platform::GameProcess process;
    std::string error;
    auto plan = ProbePlan({});
    plan.program = m_dir / "no such game";
    EXPECT_FALSE(process.Start(plan, m_end.callback(), error));
    // The error names the path that was missing.
    EXPECT_NE(error.find("no such game"), std::string::npos);
    plan = ProbePlan({});
    plan.workingDir = m_dir / "no such folder";
    EXPECT_FALSE(process.Start(plan, m_end.callback(), error));
    EXPECT_FALSE(process.running());
    // Neither failed start calls the end callback or leaves the object running.
    EXPECT_EQ(m_end.calls(), 0);
}

} // namespace
