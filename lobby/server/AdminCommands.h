#pragma once

#include "LobbyServer.h"
#include "ServerLog.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The operator's commands on a running server: one line in (UTF-8, words
// split as a shell would, with double quotes and backslashes), one answer
// out (a JSON object on one line, "ok" true or false with an "error").
// Every command is logged with its outcome.
class AdminCommands {
public:
    // `reload` reads the configuration again as SIGHUP does; it answers
    // empty, or why nothing changed.
    AdminCommands(LobbyServer& lobby, ServerLog& log, std::function<std::string()> reload);

    std::string Run(std::string_view line);

    // False when a quote is left open.
    static bool SplitWords(std::string_view line, std::vector<std::string>& words);
    // "30s", "10m", "2h", "7d" or "forever" (0); false for anything else.
    static bool ReadDuration(std::string_view text, std::int64_t& seconds);

private:
    using Words = std::vector<std::string>;

    std::string Execute(const Words& words, std::string& outcome);
    std::string Status();
    std::string Who();
    std::string Rooms();
    std::string Say(const Words& words, std::string& outcome);
    std::string Kick(const Words& words, std::string& outcome);
    std::string Ban(const Words& words, std::string& outcome);
    std::string Unban(const Words& words, std::string& outcome);
    std::string Bans();
    std::string Mute(const Words& words, std::string& outcome);
    std::string Unmute(const Words& words, std::string& outcome);
    std::string Motd(const Words& words, std::string& outcome);
    std::string Reload(std::string& outcome);
    std::string SaveBans(const std::string& done, std::string& outcome);
    ServerClient* FindPlayer(const std::string& nameOrNumber);

    LobbyServer& m_lobby;
    ServerLog& m_log;
    std::function<std::string()> m_reload;
};
