/*
 * Decides whether a lobby event earns a desktop notification, and builds it. The summary is the
 * texts-file entry for the kind with the sender filled in; the body is the line flattened to one
 * line and cut to its first words. Name mentions count only as whole words, with ASCII case
 * ignored.
 */
#include "app/session/DesktopNotifier.h"

#include "app/session/FillText.h"

namespace {

bool IsWordChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes above ASCII are letters of the code page: part of a word.
    return u >= 0x80 || (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') ||
           (u >= 'A' && u <= 'Z') || c == '_';
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameAt(std::string_view text, std::size_t at, std::string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i)
        if (Lower(text[at + i]) != Lower(name[i]))
            return false;
    return true;
}

const char* SummaryKey(NoticeKind kind) {
    switch (kind) {
    case NoticeKind::PrivateMessage:
        return "NoticePrivateMessage";
    case NoticeKind::JoinedOwnGame:
        return "NoticeJoinedGame";
    case NoticeKind::NameMentioned:
        return "NoticeMentioned";
    }
    // Reached only for a value outside the enum; it falls back to the private-message text.
    return "NoticePrivateMessage";
}

} // namespace

bool ShouldNotify(NoticeKind, const NoticeSituation& situation) {
    // The kind is not consulted: every kind follows the same rule.
    return situation.enabled && (situation.minimized || situation.gameRunning);
}

bool MentionsName(std::string_view text, std::string_view name) {
    if (name.empty() || name.size() > text.size())
        return false;
    // Tries each start where the name fits. For "bob" in "hi Bob!", position 3 has a space before
    // it and "!" after it, and matches when case is ignored.
    for (std::size_t at = 0; at + name.size() <= text.size(); ++at) {
        const bool startsWord = at == 0 || !IsWordChar(text[at - 1]);
        const std::size_t end = at + name.size();
        const bool endsWord = end == text.size() || !IsWordChar(text[end]);
        if (startsWord && endsWord && SameAt(text, at, name))
            return true;
    }
    return false;
}

std::string FirstWords(std::string_view text, std::size_t maxChars) {
    std::string flat;
    // Control bytes become spaces so the body stays on one line.
    for (char c : text)
        flat += static_cast<unsigned char>(c) < 32 ? ' ' : c;
    if (flat.size() <= maxChars)
        return flat;
    // Cut at the last space that keeps a whole word, or mid-word when the
    // first word alone is too long.
    std::size_t cut = flat.rfind(' ', maxChars);
    // For "hello big world" with maxChars 10, rfind finds the space at 9, giving "hello big...". A
    // space found at 0 would leave nothing, so the cut falls at maxChars instead.
    if (cut == std::string::npos || cut == 0)
        cut = maxChars;
    return flat.substr(0, cut) + "...";
}

DesktopNotifier::DesktopNotifier(NoticeSender& sender, TextLookup text, SituationQuery situation)
    : m_sender(sender), m_text(std::move(text)), m_situation(std::move(situation)) {}

void DesktopNotifier::notice(NoticeKind kind, const std::string& sender, const std::string& text) {
    if (!ShouldNotify(kind, m_situation()))
        return;
    m_sender.send(FillText(m_text(SummaryKey(kind)), {sender}), FirstWords(text));
}
