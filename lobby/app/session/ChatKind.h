#pragma once

// The kinds of a lobby chat line. The skin's chat pane keeps the kind with
// each line; the session picks the line's colour slot (skin/Element.h)
// by it.
enum ChatKind : int {
    kChatPublic = 0,
    kChatPrivate = 1,
    kChatSystem = 2,
    kChatDebug = 3,
    kChatEmote = 4,
};
