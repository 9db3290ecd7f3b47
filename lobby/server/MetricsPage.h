#pragma once

#include "LobbyServer.h"

#include <string>

// The server's figures in the Prometheus text format (version 0.0.4): every
// metric with its HELP and TYPE lines, names prefixed "morvex_".
std::string MetricsPage(LobbyServer& lobby);
