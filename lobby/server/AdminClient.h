#pragma once

#include <string>
#include <vector>

// morvex-server ctl [--admin-socket PATH] COMMAND [ARG...]: sends the command
// to a running server's admin socket as one line (each argument quoted, so
// a reason with spaces stays one word) and prints the answer. Exit status 0
// when the server carried it out, 1 when it refused, 2 when it cannot be
// reached or the usage is wrong.
int RunAdminClient(const std::vector<std::string>& args);

// The line that carries `words`: each in double quotes, quotes and
// backslashes escaped.
std::string AdminLine(const std::vector<std::string>& words);
