// morvex-demo-game: a stand-in for the game the lobby starts. It reads the
// lobby's command line, reports to the lobby on the feedback channel like
// the game does, and exits. Scripted (MORVEX_DEMO_SCRIPT) it needs no
// display; otherwise it shows a small window, when built with Qt.
#include "DemoArguments.h"
#include "DemoGame.h"
#include "DemoScript.h"
#include "platform/feedback/FeedbackClient.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#ifdef MORVEX_DEMO_WINDOW
#include "DemoWindow.h"
#endif

namespace demogame {

// Does nothing when the variable is unset or empty. Otherwise it replaces the file's content with
// one "arg=" line for each argument, in order, and a last "cwd=" line.
void RecordArguments(const std::vector<std::string>& arguments) {
    const char* file = std::getenv(kRecordVariable);
    if (!file || !*file)
        return;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const std::string& argument : arguments)
        out << "arg=" << argument << "\n";
    std::error_code error;
    // With the error code, a working directory that cannot be read gives an empty value instead of
    // an exception.
    out << "cwd=" << std::filesystem::current_path(error).string() << "\n";
}

} // namespace demogame

namespace {

// Printed for --help. Its lines match the forms DemoArguments::Parse reads, the verbs DemoScript
// knows and the exit statuses main and RunScript return.
const char* const kHelp =
    "Usage: morvex-demo-game [game arguments]\n"
    "A demo game for the morvex lobby. It takes the lobby's command lines:\n"
    "  host:   /server /name:\"NAME\" /password:\"PASSWORD\" /players:N\n"
    "  client: /join /host:ADDRESS /password:\"PASSWORD\"\n"
    "and reports to the lobby (INFO, MAX, STRT, ACT, QUIT) on the channel named\n"
    "by MORVEX_FEEDBACK_PORT and MORVEX_FEEDBACK_TOKEN.\n"
    "Without MORVEX_DEMO_SCRIPT it shows a window (when built with Qt).\n"
    "MORVEX_DEMO_SCRIPT  steps separated by \";\": info, max, strt, act[:N], quit,\n"
    "                    send:TEXT, wide:TEXT (UTF-16), wait:MS, waitfile:PATH, exit:N\n"
    "MORVEX_DEMO_DELAY   milliseconds between the steps\n"
    "MORVEX_DEMO_RECORD  a file to write the arguments and working directory to\n"
    "Exit status: 0, an exit step's value, 1 when the lobby cannot be reached\n"
    "in scripted mode, 2 for a bad script.\n";

int RunScript(const DemoScript& script, const DemoArguments& arguments,
              feedback::FeedbackClient& lobby) {
    // Without a lobby connection no step runs, even for an empty script, and the status is 1.
    if (!lobby.connected()) {
        std::fprintf(stderr, "morvex-demo-game: no lobby on the feedback channel\n");
        return 1;
    }
    // The World ties the script to the real lobby connection, real sleeps and the file system.
    DemoScript::World world;
    world.send = [&](const std::vector<unsigned char>& bytes) {
        return lobby.Send(bytes.data(), bytes.size());
    };
    world.sleep = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    world.fileExists = [](const std::string& path) {
        std::error_code code;
        return std::filesystem::exists(path, code);
    };
    // The delay is read as milliseconds; a value that is not a number gives 0, which means no
    // pause.
    const char* delay = std::getenv(demogame::kDelayVariable);
    return script.Run(arguments, world, delay ? std::atoi(delay) : 0);
}

} // namespace

int main(int argc, char** argv) {
    // --help and --version count only as the sole argument. Anywhere else they are kept as game
    // arguments.
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("morvex-demo-game " TX_VERSION);
        return 0;
    }
    std::vector<std::string> all(argv + 1, argv + argc);
    // Recording comes before parsing, so the file shows the arguments exactly as they arrived,
    // known or not.
    demogame::RecordArguments(all);
    DemoArguments arguments = DemoArguments::Parse(all);
    feedback::FeedbackClient lobby;
    lobby.ConnectFromEnvironment();
    // The script variable chooses the face. When it is set, even to an empty text, the game runs
    // scripted.
    const char* script = std::getenv(demogame::kScriptVariable);
#ifdef MORVEX_DEMO_WINDOW
    // With the window built in, no script means the window.
    if (!script)
        return RunDemoWindow(argc, argv, arguments, lobby);
#endif
    // Without the window, no script means the default report. A client's default script is empty,
    // yet RunScript still needs the lobby, so a client with no lobby ends with 1.
    if (!script)
        return RunScript(DemoScript::DefaultFor(arguments), arguments, lobby);
    std::string error;
    auto parsed = DemoScript::Parse(script, error);
    // A script that does not parse ends with 2 before anything is sent.
    if (!parsed) {
        std::fprintf(stderr, "morvex-demo-game: %s\n", error.c_str());
        return 2;
    }
    return RunScript(*parsed, arguments, lobby);
}
