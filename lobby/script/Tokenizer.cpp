/*
 * Scans script text byte by byte into a TokenList, using the table of symbols and keywords that a
 * Tokenizer builds. The constructor enters the twenty symbols, and registerSymbol and
 * registerKeyword extend the table. tokenize hands a read-only reference to the table, with the
 * escape setting, to a Scanner made for that one call. Scanner::step looks at the current byte and
 * picks one reader, which pushes exactly one token and moves the position past what it consumed;
 * blanks are skipped without a token.
 */
#include "script/Tokenizer.h"

#include "log/Log.h"

#include <charconv>
#include <cstring>
#include <limits>

namespace {

// Listed in code order: the constructor gives the first LeftParen and each later one the following
// code, so this order must match Token's codes 8 to 27.
constexpr const char* kSymbols[] = {"(", ")", "[", "]", "{", "}", ":", ".", "+", "-",
                                    ";", ",", "*", "/", "|", "#", "=", "<", ">", "!"};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits count here too, but step tests IsDigit first, so an identifier never starts with one:
// "3ab" gives Integer 3 and then Identifier ab.
bool IsIdentifierChar(char c) {
    auto byte = static_cast<unsigned char>(c);
    if (IsDigit(c) || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return true;
    // ä ö ü Ä Ö Ü ß in the ANSI code page.
    switch (byte) {
    case 0xE4:
    case 0xF6:
    case 0xFC:
    case 0xC4:
    case 0xD6:
    case 0xDC:
    case 0xDF:
        return true;
    default:
        return false;
    }
}

// Any other escaped byte stands for itself, so a backslash before a quote gives a quote and a
// doubled backslash gives one backslash.
char Unescaped(char c) {
    switch (c) {
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    default:
        return c;
    }
}

// Values too large for 32 bits stop at the limit rather than wrap.
std::int32_t DecimalValue(std::string_view digits) {
    // int64 holds value*10+9 for any value up to the int32 limit, so the check after each digit
    // comes before overflow: "2147483648" reaches 2147483648 at its last digit and gives
    // 2147483647. Digits never carry a sign here.
    std::int64_t value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<std::int32_t>::max())
            return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(value);
}

// from_chars stops at the first byte it cannot use and leaves 0.0 when nothing parses; readNumber
// can pass "1.2.3", which gives 1.2.
double RealValue(std::string_view text) {
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return value;
}

class Scanner {
public:
    Scanner(std::string_view text, const std::map<std::string, std::int32_t>& table, bool escapes)
        : m_text(text), m_table(table), m_escapes(escapes) {}

    TokenList run() {
        while (m_pos < m_text.size())
            step();
        return std::move(m_tokens);
    }

private:
    bool at(std::size_t pos, char c) const { return pos < m_text.size() && m_text[pos] == c; }

    void push(std::int32_t kind, std::string text) {
        Token token;
        token.kind = kind;
        token.text = std::move(text);
        m_tokens.push_back(std::move(token));
    }

    // Order matters: '/' is tested for comments before readSymbol, which would otherwise make it a
    // Slash. A '\r' not followed by '\n' matches no reader and no symbol, so it becomes a Bad
    // token.
    void step() {
        char c = m_text[m_pos];
        if (IsBlank(c))
            ++m_pos;
        else if (c == '"')
            readString();
        else if (c == '/' && at(m_pos + 1, '/'))
            readLineComment();
        else if (c == '/' && at(m_pos + 1, '*'))
            readBlockComment();
        else if (c == '\n' || (c == '\r' && at(m_pos + 1, '\n')))
            readLineEnd();
        else if (IsDigit(c))
            readNumber();
        else if (IsIdentifierChar(c))
            readIdentifier();
        else if (!readSymbol())
            push(Token::Bad, std::string(1, c)), ++m_pos;
    }

    void readString() {
        std::string text;
        ++m_pos; // opening quote
        while (m_pos < m_text.size()) {
            char c = m_text[m_pos++];
            if (c == '"') {
                push(Token::String, std::move(text));
                return;
            }
            if (c == '\r' || c == '\n') {
                LogLine("Tokenizer: Fehler! Zeilenumbruch innerhalb einer Konstanten!\n\"%s...\n",
                        text.c_str());
                push(Token::Bad, std::move(text));
                return;
            }
            // With escapes on, a backslash that ends the text is dropped; with them off it is kept
            // like any byte and cannot hide a quote.
            if (c == '\\' && m_escapes) {
                if (m_pos < m_text.size())
                    text += Unescaped(m_text[m_pos++]);
                continue;
            }
            text += c;
        }
        // A string left open at the end of the text still gives a String token, not a Bad one.
        push(Token::String, std::move(text)); // the text ended inside the string
    }

    void readLineComment() {
        // The comment stops before the line end, so a LineEnd token still follows it.
        std::size_t end = m_text.find_first_of("\r\n", m_pos);
        if (end == std::string_view::npos)
            end = m_text.size();
        push(Token::Comment, std::string(m_text.substr(m_pos, end - m_pos)));
        m_pos = end;
    }

    void readBlockComment() {
        std::size_t close = m_text.find("*/", m_pos + 2);
        std::size_t end = close == std::string_view::npos ? m_text.size() : close + 2;
        push(Token::Comment, std::string(m_text.substr(m_pos, end - m_pos)));
        m_pos = end;
    }

    void readLineEnd() {
        std::size_t length = m_text[m_pos] == '\r' ? 2 : 1;
        push(Token::LineEnd, std::string(m_text.substr(m_pos, length)));
        m_pos += length;
    }

    void readNumber() {
        std::size_t start = m_pos;
        bool point = false;
        // Digits and points are taken together, so "1.2.3" is one Real token; a minus sign is
        // always a separate symbol.
        while (m_pos < m_text.size() && (IsDigit(m_text[m_pos]) || m_text[m_pos] == '.')) {
            point = point || m_text[m_pos] == '.';
            ++m_pos;
        }
        std::string_view text = m_text.substr(start, m_pos - start);
        if (point) {
            push(Token::Real, std::string(text));
            m_tokens.back().realValue = RealValue(text);
        } else {
            push(Token::Integer, std::string(text));
            m_tokens.back().intValue = DecimalValue(text);
        }
    }

    void readIdentifier() {
        std::size_t start = m_pos;
        while (m_pos < m_text.size() && IsIdentifierChar(m_text[m_pos]))
            ++m_pos;
        std::string text(m_text.substr(start, m_pos - start));
        // Keyword look-up is exact: the map compares bytes, so letter case matters.
        auto keyword = m_table.find(text);
        push(keyword == m_table.end() ? Token::Identifier : keyword->second, std::move(text));
    }

    // The first table entry (in table order) that the text continues with.
    bool readSymbol() {
        std::string_view rest = m_text.substr(m_pos);
        // Spellings that start with a digit or an identifier byte never match here, because step
        // hands those bytes to other readers first.
        for (const auto& [spelling, code] : m_table) {
            if (!spelling.empty() && rest.starts_with(spelling)) {
                push(code, spelling);
                m_pos += spelling.size();
                return true;
            }
        }
        return false;
    }

    std::string_view m_text;
    const std::map<std::string, std::int32_t>& m_table;
    bool m_escapes;
    std::size_t m_pos = 0;
    TokenList m_tokens;
};

} // namespace

Tokenizer::Tokenizer() {
    std::int32_t code = Token::LeftParen;
    for (const char* symbol : kSymbols)
        registerSymbol(symbol, code++);
}

void Tokenizer::registerSymbol(std::string_view spelling, std::int32_t code) {
    m_table.insert_or_assign(std::string(spelling), code);
}

std::int32_t Tokenizer::registerKeyword(std::string_view spelling) {
    auto found = m_table.find(std::string(spelling));
    if (found != m_table.end())
        return found->second;
    // Symbols hold 8 to 27, so on a fresh tokenizer highest ends at 27 and the first keyword gets
    // 28; a symbol registered with code 40 makes the next new keyword 41.
    std::int32_t highest = Token::FirstKeyword - 1;
    for (const auto& entry : m_table)
        highest = std::max(highest, entry.second);
    m_table.emplace(std::string(spelling), highest + 1);
    return highest + 1;
}

TokenList Tokenizer::tokenize(std::string_view text) const {
    // The Scanner holds a reference to m_table only for the length of this call.
    return Scanner(text, m_table, m_escapes).run();
}
