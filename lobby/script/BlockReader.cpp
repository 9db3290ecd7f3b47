#include "script/BlockReader.h"

#include "log/Log.h"

#include <string>

namespace {

// The value token at `pos` (after "=" and an optional "-"): integers keep
// their sign, strings drop it, anything else is no value.
std::string ValueText(const TokenList& tokens, std::size_t pos, bool minus) {
    if (pos >= tokens.size())
        return {};
    const Token& token = tokens[pos];
    if (token.kind == Token::Integer)
        return minus ? "-" + token.text : token.text;
    if (token.kind == Token::String)
        return token.text;
    return {};
}

void AddPair(PropertyList& out, const std::string& key, std::string value) {
    if (!key.empty() && !value.empty())
        out.add(key, std::move(value));
}

bool Is(const TokenList& tokens, std::size_t pos, std::int32_t kind) {
    return pos < tokens.size() && tokens[pos].kind == kind;
}

} // namespace

bool readBlock(const TokenList& tokens, std::size_t& position, PropertyList& out) {
    out.clear();
    for (; position < tokens.size(); ++position) {
        const Token& token = tokens[position];
        if (token.kind == Token::RightBrace) {
            ++position;
            return true;
        }
        if (token.kind == Token::Bad) {
            LogLine("Script Error");
            return true;
        }
        if (token.kind != Token::Identifier)
            continue;
        std::size_t pos = position + 1;
        if (!Is(tokens, pos, Token::Equals))
            return false;
        ++pos;
        bool minus = Is(tokens, pos, Token::Minus);
        if (minus)
            ++pos;
        AddPair(out, token.text, ValueText(tokens, pos, minus));
        // The "=", "-" and value tokens are passed over by the loop.
    }
    return true;
}

bool readBraceBlock(const TokenList& tokens, std::size_t start, std::size_t& next,
                    PropertyList& out, const BraceCodes& codes) {
    out.clear();
    std::size_t pos = start + 1;
    while (pos < tokens.size() && tokens[pos].kind != codes.open)
        ++pos;
    if (pos >= tokens.size())
        return false;
    // `pos` is always the last token taken; the next one is looked at next.
    while (++pos < tokens.size()) {
        const Token& token = tokens[pos];
        if (token.kind == codes.close) {
            next = pos + 1;
            return true;
        }
        if (token.kind != Token::Identifier)
            continue;
        if (++pos >= tokens.size())
            return false;
        if (tokens[pos].kind != codes.equals)
            continue; // a lone key: the token after it is passed over unseen
        if (++pos >= tokens.size())
            return false;
        bool minus = tokens[pos].kind == codes.minus;
        if (minus && ++pos >= tokens.size())
            return false;
        AddPair(out, token.text, ValueText(tokens, pos, minus));
    }
    return false;
}
