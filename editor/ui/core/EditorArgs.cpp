/*
 * Reads the editor's command line into EditorArgs in one left-to-right pass. The pass stops at the
 * first usage error, with the message in error and the fields read so far kept. The file also
 * holds the help text, and the test that sends a file to import or to open by its ending.
 */
#include "EditorArgs.h"

#include <algorithm>
#include <cctype>

const char* const kEditorHelp =
    "Usage: tessaro [--data DIR] [FILE]\n"
    "The map editor.\n"
    "\n"
    "Options:\n"
    "  --data DIR  the game folder (strings.dat, gl.cfg, game.ini, the game archive,\n"
    "              maps/); it also becomes the working directory. Default, when\n"
    "              installed: the game folder chosen in the editor's Datei menu, else\n"
    "              $XDG_DATA_HOME/tessaro (~/.local/share/tessaro), made from the\n"
    "              installed demo game when missing and refreshed after an\n"
    "              upgrade; in a build tree: the program's folder.\n"
    "  FILE        an editor map (.tsd) to open, or a game map (.gmf) to import;\n"
    "              relative to the folder the editor was started in.\n"
    "  --help      this text\n"
    "  --version   the version\n"
    "Exit status: 0 after a normal end, 1 when the graphics library cannot be\n"
    "started, 2 on wrong usage.\n";

EditorArgs ParseEditorArgs(const std::vector<std::string>& args) {
    EditorArgs out;
    // --help and --version only set flags, so parsing goes on and a later error is still reported.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help") {
            out.help = true;
        } else if (arg == "--version") {
            out.version = true;
        } else if (arg == "--data" || arg.starts_with("--data=")) {
            // A bare "--data" as the last argument is an error. "--data=" with nothing after it
            // sets data to an empty string.
            if (arg == "--data" && i + 1 == args.size()) {
                out.error = "--data needs a folder";
                return out;
            }
            // The spaced form takes the next argument whatever it is: "--data --help" sets data to
            // "--help". A later --data replaces an earlier one.
            out.data = arg == "--data" ? args[++i] : arg.substr(7);
        } else if (arg.starts_with("-") && arg != "-") {
            out.error = "unknown option " + arg;
            return out;
        } else if (out.file) {
            out.error = "only one file can be opened";
            return out;
        } else {
            out.file = arg;
        }
    }
    return out;
}

bool IsGameMapFile(const std::string& file) {
    if (file.size() < 4)
        return false;
    // Only the last four characters are compared, lowercased. "MAP.GMF" imports, "x.gmf.bak" does
    // not, and names shorter than four never do.
    std::string ending = file.substr(file.size() - 4);
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ending == ".gmf";
}
