#include "ServerRecords.h"

#include <algorithm>

bool ServerRoom::Has(std::uint16_t client) const {
    return std::find(players.begin(), players.end(), client) != players.end() ||
           std::find(waiting.begin(), waiting.end(), client) != waiting.end();
}

bool ServerRoom::Remove(std::uint16_t client) {
    if (auto it = std::find(players.begin(), players.end(), client); it != players.end()) {
        players.erase(it);
        return true;
    }
    if (auto it = std::find(waiting.begin(), waiting.end(), client); it != waiting.end())
        waiting.erase(it);
    return false;
}

bool HasControlCharacters(std::string_view name) {
    return std::any_of(name.begin(), name.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 32; });
}
