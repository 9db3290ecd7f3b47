/*
 * Sets up a Wine prefix and a private Xvfb display for the tests by spawning programs found on the
 * PATH. start() must run first: it exports the Wine variables, and startX exports DISPLAY before
 * wineboot builds the prefix. Every later spawn passes environ, so it inherits these settings. The
 * destructor kills the prefix's wineserver and stops Xvfb; the prefix folder is removed
 * afterwards, when m_dir is destroyed.
 */
#include "WineWorld.h"

#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Runs a program found on the PATH; answers its pid, or -1.
pid_t Spawn(std::vector<std::string> arguments, posix_spawn_file_actions_t* actions = nullptr) {
    // The strings in `arguments` live until the function returns, so these pointers stay valid
    // during the spawn.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp searches the PATH for argv[0]; the child gets this process's current
    // environment.
    return posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

bool OnPath(const char* program) {
    // Asks the shell whether the program can be found, with all output discarded.
    std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

} // namespace

int WineWorld::RunToEnd(std::vector<std::string> arguments) {
    pid_t pid = Spawn(std::move(arguments));
    // Stays -1 when the program could not be spawned.
    int status = -1;
    if (pid > 0)
        waitpid(pid, &status, 0);
    return status;
}

bool WineWorld::Available() {
    return OnPath("wine") && OnPath("wineserver") && OnPath("wineboot") && OnPath("Xvfb");
}

bool WineWorld::start(std::string& error) {
    setenv("WINEPREFIX", prefix().c_str(), 1);
    setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
    setenv("WINEDEBUG", "-all", 1);
    if (!startX(error))
        return false;
    // wineserver -w waits until the server has ended, so the prefix is fully written before start
    // returns.
    if (RunToEnd({"wineboot", "--init"}) != 0 || RunToEnd({"wineserver", "-w"}) != 0) {
        error = "wineboot could not make the prefix";
        return false;
    }
    return true;
}

bool WineWorld::keepServer() {
    return RunToEnd({"wineserver", "-p"}) == 0;
}

WineWorld::~WineWorld() {
    // The wineserver is killed first, so nothing is still using the prefix when TempDir removes
    // it.
    RunToEnd({"wineserver", "-k"});
    if (m_xserver > 0) {
        kill(m_xserver, SIGTERM);
        waitpid(m_xserver, nullptr, 0);
    }
}

// Xvfb tells the display it picked through a pipe.
bool WineWorld::startX(std::string& error) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only Xvfb's copy of the read end is closed. It keeps the write end, whose number it is told
    // through -displayfd.
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    m_xserver = Spawn({"Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-nolisten", "tcp",
                       "-screen", "0", "640x480x24"},
                      &actions);
    posix_spawn_file_actions_destroy(&actions);
    // Closing the parent's write end makes the read below see end of file if Xvfb exits without
    // writing.
    close(pipeEnds[1]);
    std::string display;
    char c;
    while (read(pipeEnds[0], &c, 1) == 1 && c != '\n')
        display += c;
    close(pipeEnds[0]);
    if (m_xserver <= 0 || display.empty()) {
        error = "Xvfb did not start";
        return false;
    }
    // For example, "1" read from the pipe gives DISPLAY=":1".
    setenv("DISPLAY", (":" + display).c_str(), 1);
    return true;
}
