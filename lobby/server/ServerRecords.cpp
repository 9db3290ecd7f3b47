/*
 * Room membership helpers that search for and erase a client number in both the players and
 * waiting lists, and the name test for bytes below 32.
 */
#include "ServerRecords.h"

#include <algorithm>

bool ServerRoom::Has(std::uint16_t client) const {
    return std::find(players.begin(), players.end(), client) != players.end() ||
           std::find(waiting.begin(), waiting.end(), client) != waiting.end();
}

void ServerRoom::Remove(std::uint16_t client) {
    std::erase(players, client);
    std::erase(waiting, client);
}

bool HasControlCharacters(std::string_view name) {
    return std::any_of(name.begin(), name.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 32; });
}
