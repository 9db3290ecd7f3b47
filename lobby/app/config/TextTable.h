#pragma once

#include "script/PropertyList.h"

#include <string>
#include <string_view>

// Every text the user sees, by key (from "texts.inf").
class TextTable {
public:
    // The text of the key (any letter case); a missing key gives
    // "Invalid Entry in Texts.Inf [key]", which is then shown as it is.
    std::string getText(std::string_view key) const;
    bool has(std::string_view key) const { return m_texts.has(key); }

    PropertyList& list() { return m_texts; }
    const PropertyList& list() const { return m_texts; }

private:
    PropertyList m_texts;
};
