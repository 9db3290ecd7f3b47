/*
 * Converts text between character sets with iconv, holding one handle per call in a small RAII
 * class. ConvertText works through the input in 256-byte output chunks, replaces each bad or
 * unconvertible character with one '?' and carries on. When no handle can be opened, it falls back
 * to keeping only ASCII. The two locale helpers pair it with the lobby code page and the locale's
 * charset, looked up anew on each call.
 */
#include "LocaleText.h"

#include <cerrno>
#include <iconv.h>
#include <langinfo.h>
#include <strings.h>

namespace platform {

namespace {

// One iconv handle for the length of a conversion.
class Converter {
public:
    // iconv_open takes the target set first, then the source.
    Converter(const char* from, const char* to) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (Valid())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    // iconv_open signals failure with (iconv_t)-1.
    bool Valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t Handle() const { return m_cd; }

private:
    iconv_t m_cd;
};

bool IsUtf8(const char* charset) {
    return strcasecmp(charset, "UTF-8") == 0 || strcasecmp(charset, "UTF8") == 0;
}

// Bytes of the source to step over after an invalid or unconvertible
// character: one, and in UTF-8 the continuation bytes that belong to it.
std::size_t CharacterLength(const char* at, std::size_t left, bool utf8) {
    std::size_t n = 1;
    // Stops at `left`, so a sequence cut off at the end is never read past. For the UTF-8 bytes C3
    // A9 it answers 2.
    while (utf8 && n < left && (static_cast<unsigned char>(at[n]) & 0xc0) == 0x80)
        ++n;
    return n;
}

} // namespace

std::string LocaleCharset() {
    const char* charset = nl_langinfo(CODESET);
    if (!charset || !*charset || strcasecmp(charset, "ANSI_X3.4-1968") == 0 ||
        strcasecmp(charset, "ASCII") == 0)
        return "UTF-8";
    return charset;
}

std::string ConvertText(std::string_view text, const char* from, const char* to) {
    Converter converter(from, to);
    std::string out;
    if (!converter.Valid()) {
        // Works byte by byte, so a two-byte UTF-8 character becomes two '?'.
        for (char c : text)
            out += static_cast<unsigned char>(c) < 0x80 ? c : '?';
        return out;
    }
    const bool utf8 = IsUtf8(from);
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char buffer[256];
    while (inLeft > 0) {
        char* put = buffer;
        std::size_t room = sizeof buffer;
        const std::size_t done = iconv(converter.Handle(), &in, &inLeft, &put, &room);
        out.append(buffer, static_cast<std::size_t>(put - buffer));
        // E2BIG only means the chunk filled up. That output is already appended, so the next round
        // goes on with an empty buffer.
        if (done != static_cast<std::size_t>(-1) || errno == E2BIG)
            continue;
        // EILSEQ or an incomplete sequence at the end: one '?' for it.
        const std::size_t skip = CharacterLength(in, inLeft, utf8);
        in += skip;
        inLeft -= skip;
        out += '?';
        // Resets the conversion state after the skip, so the next character starts from the
        // initial shift state.
        iconv(converter.Handle(), nullptr, nullptr, nullptr, nullptr);
    }
    char* put = buffer;
    std::size_t room = sizeof buffer;
    iconv(converter.Handle(), nullptr, nullptr, &put, &room); // the closing shift state
    out.append(buffer, static_cast<std::size_t>(put - buffer));
    return out;
}

std::string LocaleToLobby(std::string_view text) {
    return ConvertText(text, LocaleCharset().c_str(), kLobbyCodePage);
}

std::string LobbyToLocale(std::string_view text) {
    return ConvertText(text, kLobbyCodePage, LocaleCharset().c_str());
}

} // namespace platform
