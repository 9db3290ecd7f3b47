/*
 * Parses the text form of a Wine registry file into a map from normalised key path to key, each
 * key holding its values by folded name as a type number plus raw bytes, and answers lookups that
 * follow link keys. RegistryParser walks the text once, line by line: a "[...]" header picks or
 * creates the current key, quoted or "@" lines add values to it, and "#link" marks it as a link.
 * Paths are split on backslashes, empty parts dropped, ASCII-folded and rejoined, so parse and
 * resolve build identical map keys. Strings are stored as little-endian UTF-16 bytes with a
 * terminating zero.
 */
#include "RegistryHive.h"

#include "AnsiText.h"

#include <cstdio>
#include <memory>

namespace {

// Caps how many link keys one lookup may pass through, so links that point at each other end with
// no key instead of looping forever.
constexpr int kMaxLinkDepth = 16;

// Only ASCII A to Z are lowered; every other unit, accented letters included, must match exactly.
char16_t Fold(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

std::u16string Folded(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out)
        c = Fold(c);
    return out;
}

// Empty parts are dropped, so "\a\\b\" gives {"a","b"}; looping while start <= size takes the part
// after the last backslash too, e.g. "Software\Foo" gives {"software","foo"}.
std::vector<std::u16string> SplitPath(std::u16string_view path) {
    std::vector<std::u16string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(u'\\', start);
        if (end == std::u16string_view::npos)
            end = path.size();
        if (end > start)
            parts.emplace_back(Folded(path.substr(start, end - start)));
        start = end + 1;
    }
    return parts;
}

// Rejoins with single backslashes and none at either end, so split-then-joined paths are the
// canonical map keys.
std::u16string JoinPath(const std::vector<std::u16string>& parts, std::size_t from = 0) {
    std::u16string out;
    for (std::size_t i = from; i < parts.size(); ++i) {
        if (!out.empty())
            out += u'\\';
        out += parts[i];
    }
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Each unit is written low byte first, then two zero bytes end the string: "ab" gives 61 00 62 00
// 00 00.
std::vector<std::uint8_t> StringData(const std::u16string& text) {
    std::vector<std::uint8_t> data;
    data.reserve(text.size() * 2 + 2);
    for (char16_t unit : text) {
        data.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        data.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    data.push_back(0);
    data.push_back(0);
    return data;
}

// Pairs bytes back into little-endian units; an odd trailing byte is ignored and a stored
// terminator comes back as a zero unit.
std::u16string Units(const std::vector<std::uint8_t>& data) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < data.size(); i += 2)
        text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    return text;
}

} // namespace

// Only REG_SZ and REG_EXPAND_SZ give text; the cut at the first zero drops the terminator and
// anything after it.
std::optional<std::u16string> RegistryValue::text() const {
    if (type != String && type != ExpandString)
        return std::nullopt;
    std::u16string units = Units(data);
    std::size_t zero = units.find(u'\0');
    if (zero != std::u16string::npos)
        units.resize(zero);
    return units;
}

// Reads the text form one line at a time; a hex list may run on over
// following lines, each but the last ending in a backslash.
class RegistryParser {
public:
    explicit RegistryParser(std::string_view text) : m_text(text) {}

    // Each pass looks at the first character of a line, then skips to the next line; a hex list
    // may already have crossed continuation lines, so skipLine only finishes its last one. Value
    // and "#link" lines before any header, or after a header that failed to parse, are ignored
    // because m_key is null.
    RegistryHive run() {
        while (m_pos < m_text.size()) {
            char c = m_text[m_pos];
            if (c == '[')
                readKey();
            else if ((c == '"' || c == '@') && m_key)
                readValue();
            else if (m_key && m_text.substr(m_pos).starts_with("#link"))
                m_key->link = true;
            skipLine();
        }
        return std::move(m_hive);
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    bool atLineEnd() const { return atEnd() || m_text[m_pos] == '\n' || m_text[m_pos] == '\r'; }

    void skipLine() {
        while (!atEnd() && m_text[m_pos] != '\n')
            ++m_pos;
        if (!atEnd())
            ++m_pos;
    }

    void skipBlanks() {
        while (!atEnd() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t'))
            ++m_pos;
    }

    // Advances only on a match, so a failed take leaves the position for the next alternative, as
    // readData relies on.
    bool take(std::string_view word) {
        if (!m_text.substr(m_pos).starts_with(word))
            return false;
        m_pos += word.size();
        return true;
    }

    // One character of a quoted text or key name, in UTF-16 units.
    void readChar(std::u16string& out) {
        if (static_cast<unsigned char>(m_text[m_pos]) < 0x80) {
            out += static_cast<char16_t>(m_text[m_pos++]);
            return;
        }
        // Raw bytes are taken as UTF-8 (Wine itself escapes them).
        std::size_t end = m_pos + 1;
        while (end < m_text.size() && (static_cast<unsigned char>(m_text[end]) & 0xC0) == 0x80 &&
               end - m_pos < 4)
            ++end;
        out += ansi::Utf8ToUtf16(m_text.substr(m_pos, end - m_pos));
        m_pos = end;
    }

    // Called just after the backslash has been consumed.
    void readEscape(std::u16string& out) {
        char c = m_text[m_pos++];
        switch (c) {
        case 'a':
            out += u'\a';
            return;
        case 'b':
            out += u'\b';
            return;
        case 'e':
            out += u'\x1b';
            return;
        case 'f':
            out += u'\f';
            return;
        case 'n':
            out += u'\n';
            return;
        case 'r':
            out += u'\r';
            return;
        case 't':
            out += u'\t';
            return;
        case 'v':
            out += u'\v';
            return;
        case 'x': {
            unsigned value = 0;
            int digits = 0;
            // Up to four hex digits: "\x41" gives 'A'; "\x" with no digit gives a plain 'x'.
            for (; digits < 4 && !atEnd() && HexValue(m_text[m_pos]) >= 0; ++digits)
                value = value * 16 + HexValue(m_text[m_pos++]);
            out += digits ? static_cast<char16_t>(value) : u'x';
            return;
        }
        default:
            break;
        }
        // Up to three octal digits: "\101" gives 65, 'A'.
        if (c >= '0' && c <= '7') {
            unsigned value = c - '0';
            for (int digits = 1;
                 digits < 3 && !atEnd() && m_text[m_pos] >= '0' && m_text[m_pos] <= '7'; ++digits)
                value = value * 8 + (m_text[m_pos++] - '0');
            out += static_cast<char16_t>(value);
            return;
        }
        // Any other character stands for itself without the backslash, so "\\" gives one backslash
        // and "\"" a quote; stepping back lets readChar take a multibyte one whole.
        --m_pos;
        readChar(out);
    }

    // Text up to the unescaped `close`, which is consumed; none when the
    // line ends first.
    std::optional<std::u16string> readQuoted(char close) {
        std::u16string out;
        while (!atLineEnd()) {
            char c = m_text[m_pos];
            if (c == close) {
                ++m_pos;
                return out;
            }
            // A backslash that ends the line is not an escape; it is read as a plain character and
            // the line end then makes the text fail.
            if (c == '\\' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] != '\n' &&
                m_text[m_pos + 1] != '\r') {
                ++m_pos;
                readEscape(out);
                continue;
            }
            readChar(out);
        }
        return std::nullopt;
    }

    // m_keys[] creates the key if new, so a repeated header returns to the same key and merges its
    // values; the stamp after "]" is left for run's skipLine, and an unterminated header nulls
    // m_key so the values under it are dropped.
    void readKey() {
        ++m_pos;
        auto path = readQuoted(']');
        m_key = path ? &m_hive.m_keys[JoinPath(SplitPath(*path))] : nullptr;
    }

    // Eight digits at most keep the value within 32 bits; "0000002a" gives 42, and a ninth digit
    // is left unread.
    std::optional<std::uint32_t> readHexNumber() {
        std::uint32_t value = 0;
        int digits = 0;
        for (; !atEnd() && HexValue(m_text[m_pos]) >= 0 && digits < 8; ++digits)
            value = value * 16 + HexValue(m_text[m_pos++]);
        if (digits == 0)
            return std::nullopt;
        return value;
    }

    // "01,02,\" newline "  03": bytes until the line ends without a
    // backslash.
    std::optional<std::vector<std::uint8_t>> readHexList() {
        // Each byte needs exactly two hex digits; a trailing comma is allowed, and a backslash may
        // be followed only by blanks before the line end, whose CR/LF is consumed so reading goes
        // on at the next line.
        std::vector<std::uint8_t> bytes;
        for (;;) {
            skipBlanks();
            if (atLineEnd())
                return bytes;
            char c = m_text[m_pos];
            if (c == ',') {
                ++m_pos;
            } else if (c == '\\') {
                ++m_pos;
                skipBlanks();
                if (!atLineEnd())
                    return std::nullopt;
                if (!atEnd() && m_text[m_pos] == '\r')
                    ++m_pos;
                if (!atEnd() && m_text[m_pos] == '\n')
                    ++m_pos;
            } else {
                int high = HexValue(c);
                int low = m_pos + 1 < m_text.size() ? HexValue(m_text[m_pos + 1]) : -1;
                if (high < 0 || low < 0)
                    return std::nullopt;
                bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
                m_pos += 2;
            }
        }
    }

    // "@" stores the default value under the empty name; a line with no "=" or with unreadable
    // data adds nothing, and a later line with the same folded name replaces the earlier one.
    void readValue() {
        std::u16string name;
        if (m_text[m_pos] == '@') {
            ++m_pos;
        } else {
            ++m_pos;
            auto quoted = readQuoted('"');
            if (!quoted)
                return;
            name = std::move(*quoted);
        }
        skipBlanks();
        if (!take("="))
            return;
        skipBlanks();
        auto value = readData();
        if (value)
            m_key->values[Folded(name)] = std::move(*value);
    }

    // "str(2):\"...\"" gives an ExpandString, "hex(7):" keeps type 7 with raw bytes, plain "hex:"
    // is Binary; the opening quote of a string is consumed by the take itself.
    std::optional<RegistryValue> readData() {
        RegistryValue value;
        if (take("\"") || take("str:\"")) {
            value.type = RegistryValue::String;
        } else if (take("str(")) {
            auto type = readHexNumber();
            if (!type || !take("):\""))
                return std::nullopt;
            value.type = *type;
        } else if (take("dword:")) {
            auto number = readHexNumber();
            if (!number)
                return std::nullopt;
            value.type = RegistryValue::Dword;
            for (int i = 0; i < 4; ++i)
                value.data.push_back(static_cast<std::uint8_t>(*number >> (8 * i)));
            return value;
        } else if (take("hex:") || take("hex(")) {
            value.type = RegistryValue::Binary;
            // The character just taken tells the two prefixes apart: "hex:" ends in ':' and "hex("
            // in '('.
            if (m_text[m_pos - 1] == '(') {
                auto type = readHexNumber();
                if (!type || !take("):"))
                    return std::nullopt;
                value.type = *type;
            }
            auto bytes = readHexList();
            if (!bytes)
                return std::nullopt;
            value.data = std::move(*bytes);
            return value;
        } else {
            return std::nullopt;
        }
        // Both string branches reach here to read the text up to the closing quote.
        auto text = readQuoted('"');
        if (!text)
            return std::nullopt;
        value.data = StringData(*text);
        return value;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    RegistryHive m_hive;
    // Points into m_hive.m_keys; std::map nodes do not move when more keys are inserted, so it
    // stays valid across headers.
    RegistryHive::Key* m_key = nullptr;
};

RegistryHive RegistryHive::parse(std::string_view text) {
    return RegistryParser(text).run();
}

RegistryHive RegistryHive::load(const std::filesystem::path& file) {
    // The whole file is read in 64 KiB blocks; if it cannot be opened the default, empty hive is
    // returned.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), std::fclose);
    if (!in)
        return {};
    std::string text;
    char block[65536];
    std::size_t count;
    while ((count = std::fread(block, 1, sizeof block, in.get())) > 0)
        text.append(block, count);
    return parse(text);
}

// Checks each prefix of the path, shortest first; on a link key it swaps that prefix for the
// link's target and starts over. With "system\currentcontrolset" linking to
// "\Registry\Machine\System\ControlSet001", "System\CurrentControlSet\Control" becomes
// "system\controlset001\control". Only the final key must exist.
const RegistryHive::Key* RegistryHive::resolve(std::u16string_view keyPath) const {
    std::vector<std::u16string> parts = SplitPath(keyPath);
    int links = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::vector<std::u16string> prefix(parts.begin(), parts.begin() + i + 1);
        auto key = m_keys.find(JoinPath(prefix));
        if (key == m_keys.end() || !key->second.link)
            continue;
        // Value names are stored folded, hence the lower-case name.
        auto target = key->second.values.find(u"symboliclinkvalue");
        if (target == key->second.values.end() || target->second.type != RegistryValue::Link ||
            ++links > kMaxLinkDepth)
            return nullptr;
        // "\Registry\Machine\..." or "\Registry\User\<sid>\..." names a path
        // from the hive's root.
        std::vector<std::u16string> to = SplitPath(Units(target->second.data));
        // root counts the leading parts to drop: two for Machine, three for User with its SID;
        // to.size() + 1 marks any other form so the next check rejects it, as it does
        // "\Registry\User" alone.
        std::size_t root = to.size() >= 2 && to[0] == u"registry"
                               ? (to[1] == u"machine" ? 2
                                  : to[1] == u"user"  ? 3
                                                      : to.size() + 1)
                               : to.size() + 1;
        if (root > to.size())
            return nullptr;
        std::vector<std::u16string> rest(to.begin() + root, to.end());
        rest.insert(rest.end(), parts.begin() + i + 1, parts.end());
        parts = std::move(rest);
        // Wraps to the largest size_t so the loop's ++i brings it back to zero.
        i = static_cast<std::size_t>(-1); // start over on the new path
    }
    auto key = m_keys.find(JoinPath(parts));
    return key == m_keys.end() ? nullptr : &key->second;
}

const RegistryValue* RegistryHive::find(std::u16string_view keyPath,
                                        std::u16string_view name) const {
    // An empty name folds to the empty key under which "@" values are stored.
    const Key* key = resolve(keyPath);
    if (!key)
        return nullptr;
    auto value = key->values.find(Folded(name));
    return value == key->values.end() ? nullptr : &value->second;
}
