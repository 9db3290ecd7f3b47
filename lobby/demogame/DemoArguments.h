#pragma once

#include <string>
#include <vector>

// What the demo game was told on its command line, in the lobby's forms:
//   host:   /server /name:"<user>" /password:"<password>" /players:<n>
//   client: <start text of the host> /password:"<password>"
// (the quotes are gone by now: the Windows argument rules took them).
struct DemoArguments {
    enum class Role { Host, Client };

    Role role = Role::Client;
    std::string name; // the host's user name
    std::string password;
    int players = 0;              // 0: no limit
    std::string host;             // a client's "/host:" from the start text
    std::vector<std::string> all; // every argument, for showing

    static DemoArguments Parse(const std::vector<std::string>& arguments);

    // The start text a host reports with INFO: what a client's command line
    // begins with to join this game.
    std::string startText() const;
};
