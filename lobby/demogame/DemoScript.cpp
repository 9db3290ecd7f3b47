/*
 * Parses the ";"-separated step list of a demo script into Steps and runs them against a World,
 * turning each reporting step into the bytes of one message to the lobby. Parse checks only the
 * verbs; values are read when Run reaches their step, so a value that is not a number becomes 0
 * through atoi instead of failing the parse. DefaultFor gives a host its usual report and a client
 * no steps.
 */
#include "DemoScript.h"

#include <cstdlib>

namespace {

// The verbs Parse accepts; Run needs a branch for each of them.
const char* const kVerbs[] = {"info", "max",  "strt",     "act",  "quit",
                              "send", "wide", "waitfile", "wait", "exit"};

bool Known(const std::string& verb) {
    for (const char* known : kVerbs)
        if (verb == known)
            return true;
    return false;
}

} // namespace

std::vector<unsigned char> Narrow(std::string_view text) {
    // The text's bytes followed by one zero byte: "AB" gives 41 42 00.
    std::vector<unsigned char> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

std::vector<unsigned char> Wide(std::string_view text) {
    std::vector<unsigned char> bytes;
    // Each byte becomes one two-byte unit whose high byte is zero, and two zero bytes end the
    // message: "AB" gives 41 00 42 00 00 00.
    for (unsigned char c : text) {
        bytes.push_back(c);
        bytes.push_back(0);
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

std::optional<DemoScript> DemoScript::Parse(std::string_view text, std::string& error) {
    DemoScript script;
    // Empty items, as in "info;;quit" or a trailing ";", are skipped, and an empty text gives a
    // script without steps.
    while (!text.empty()) {
        std::size_t end = text.find(';');
        std::string_view item = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (item.empty())
            continue;
        std::size_t colon = item.find(':');
        // Only the first colon splits the item, so "waitfile:/tmp/a:b" keeps "/tmp/a:b" as its
        // value; a step without a colon gets an empty value.
        Step step{std::string(item.substr(0, colon)), colon == std::string_view::npos
                                                          ? std::string()
                                                          : std::string(item.substr(colon + 1))};
        // The first unknown verb ends parsing, and no partial script is returned.
        if (!Known(step.verb)) {
            error = "unknown step \"" + std::string(item) + "\"";
            return std::nullopt;
        }
        script.m_steps.push_back(std::move(step));
    }
    return script;
}

DemoScript DemoScript::DefaultFor(const DemoArguments& arguments) {
    std::string error;
    // MAX only once STRT has made the room: the server takes a new maximum
    // from the host of a game only.
    if (arguments.role == DemoArguments::Role::Host)
        return *Parse("info;strt;max;act;quit", error);
    // A client has no default report, so its script is empty and Run answers 0 at once.
    return {};
}

int DemoScript::Run(const DemoArguments& arguments, const World& world, int delayMs) const {
    int players = 0;
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        const Step& step = m_steps[i];
        // The pause goes only between steps, never before the first one.
        if (i > 0 && delayMs > 0)
            world.sleep(delayMs);
        std::vector<unsigned char> message;
        if (step.verb == "info")
            message = Narrow("INFO" + arguments.startText());
        else if (step.verb == "max")
            message = Narrow("MAX" + std::to_string(arguments.players));
        else if (step.verb == "strt")
            message = Narrow("STRT");
        else if (step.verb == "act") {
            // Without a value the count rises by one from the last ACT: "act;act:5;act" sends
            // ACT1, ACT5 and ACT6.
            players = step.value.empty() ? players + 1 : std::atoi(step.value.c_str());
            message = Narrow("ACT" + std::to_string(players));
        } else if (step.verb == "quit")
            message = Narrow("QUIT");
        else if (step.verb == "send")
            message = Narrow(step.value);
        else if (step.verb == "wide")
            message = Wide(step.value);
        else if (step.verb == "wait")
            world.sleep(std::atoi(step.value.c_str()));
        else if (step.verb == "waitfile") {
            // Checks every 20 ms and gives up after 3000 checks, about a minute; the next step
            // then runs whether the file exists or not.
            for (int waited = 0; !world.fileExists(step.value) && waited < 60000; waited += 20)
                world.sleep(20);
        } else if (step.verb == "exit")
            return std::atoi(step.value.c_str());
        // The wait, waitfile and exit steps build no message, so nothing is sent for them.
        if (!message.empty() && !world.send(message))
            return 1;
    }
    return 0;
}
