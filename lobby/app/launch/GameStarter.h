#pragma once

#include <functional>
#include <string>

// Starts the installed game program and watches it. The production starter
// runs it as a child process (through Wine for a Windows program); tests
// fake it.
class GameStarter {
public:
    virtual ~GameStarter() = default;
    // Starts `executable` of `installFolder` with the Windows-style command
    // line `commandLine` (which begins with folder and executable). The
    // working directory is the folder without one trailing backslash. False
    // when the program could not be started. `ended` is called once, on the
    // main thread, after the game has ended.
    virtual bool start(const std::string& installFolder, const std::string& executable,
                       const std::string& commandLine, std::function<void()> ended) = 0;
    // Whether the started game still runs.
    virtual bool running() const = 0;
};
