/*
 * Looks up a key, giving a visible error text when it is missing.
 */
#include "app/config/TextTable.h"

std::string TextTable::getText(std::string_view key) const {
    if (m_texts.has(key))
        return m_texts.getString(key);
    return "Invalid Entry in Texts.Inf [" + std::string(key) + "]";
}
