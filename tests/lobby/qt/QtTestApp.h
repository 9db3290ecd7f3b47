/*
 * Shared helpers for the Qt tests. A DialogContext whose text lookup returns "[key]" for every key
 * but three printf-style formats, and Control, which finds a child widget of type W by object
 * name.
 */
#pragma once

#include "app/qt/DialogKit.h"

#include <map>
#include <string>

// Texts that show their key, with a few real formats.
inline DialogContext TestDialogContext() {
    DialogContext context;
    context.text = [](const std::string& key) -> std::string {
        static const std::map<std::string, std::string> texts = {
            {"NewGamePlayerCount", "%d of %d players"},
            {"NewGamePlayerCountUnlimited", "no limit"},
            {"NewChannelDefault", "%s's channel"},
        };
        auto it = texts.find(key);
        return it == texts.end() ? "[" + key + "]" : it->second;
    };
    context.font = QFont(QStringLiteral("Liberation Sans"), 11);
    return context;
}

// Returns null when no child of that type has the name, so callers that go on to use it assert
// first.
template <typename W> W* Control(QWidget& dialog, const char* name) {
    return dialog.findChild<W*>(QString::fromLatin1(name));
}
