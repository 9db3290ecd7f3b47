#include "CodePage.h"

#include <cerrno>
#include <iconv.h>
#include <map>
#include <string>
#include <utility>

namespace {

// The iconv name of a Windows code page number.
std::string IconvName(unsigned codePage) {
    switch (codePage) {
    case 0:
        return "CP1252";
    case 1200:
        return "UTF-16LE";
    case 1201:
        return "UTF-16BE";
    case 12000:
        return "UTF-32LE";
    case 12001:
        return "UTF-32BE";
    case 20127:
        return "ASCII";
    case 20866:
        return "KOI8-R";
    case 21866:
        return "KOI8-U";
    case 10000:
        return "MACINTOSH";
    case 20932:
    case 51932:
        return "EUC-JP";
    case 51949:
        return "EUC-KR";
    case 54936:
        return "GB18030";
    case 65000:
        return "UTF-7";
    case 65001:
        return "UTF-8";
    default:
        break;
    }
    if (codePage >= 28591 && codePage <= 28606)
        return "ISO-8859-" + std::to_string(codePage - 28590);
    return "CP" + std::to_string(codePage);
}

// One converter per direction and code page, opened on first use. iconv
// handles keep state, so each thread has its own.
class Converters {
public:
    ~Converters() {
        for (auto& [key, cd] : m_open)
            if (cd != Invalid())
                iconv_close(cd);
    }
    iconv_t Get(const std::string& to, const std::string& from) {
        auto key = std::make_pair(to, from);
        auto it = m_open.find(key);
        if (it == m_open.end())
            it = m_open.emplace(key, iconv_open(to.c_str(), from.c_str())).first;
        iconv_t cd = it->second;
        if (cd != Invalid())
            iconv(cd, nullptr, nullptr, nullptr, nullptr); // back to the initial state
        return cd;
    }
    static iconv_t Invalid() { return reinterpret_cast<iconv_t>(-1); }

private:
    std::map<std::pair<std::string, std::string>, iconv_t> m_open;
};

Converters& ThreadConverters() {
    thread_local Converters converters;
    return converters;
}

// Runs `cd` over `in`; at every byte it cannot take, `onBad` appends a
// replacement to `out` and answers how many input bytes to skip.
template <typename OnBad> std::string Convert(iconv_t cd, std::string_view in, OnBad onBad) {
    std::string out;
    out.reserve(in.size() * 2 + 16);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char chunk[4096];
    while (srcLeft > 0) {
        char* dst = chunk;
        std::size_t dstLeft = sizeof chunk;
        std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(chunk, static_cast<std::size_t>(dst - chunk));
        if (rc != static_cast<std::size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        // EILSEQ or EINVAL (an incomplete sequence at the end).
        std::size_t skip = onBad(std::string_view(src, srcLeft), out);
        if (skip > srcLeft)
            skip = srcLeft;
        src += skip;
        srcLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    char* dst = chunk;
    std::size_t dstLeft = sizeof chunk;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft); // flush any shift state
    out.append(chunk, static_cast<std::size_t>(dst - chunk));
    return out;
}

// Length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
std::size_t Utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2)
        return 2;
    return 1;
}

// Bytes with 0x80 and above as replacement characters.
template <typename Replace> std::string AsciiOnly(std::string_view text, Replace replacement) {
    std::string out;
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x80)
            out += c;
        else
            out += replacement;
    }
    return out;
}

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence at the start of `text`, 0 when
// there is none. iconv lets code points above U+10FFFF through, which JSON
// writers and Qt reject.
std::size_t WellFormedLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    const std::size_t length = Utf8SequenceLength(lead);
    if (length == 1 || text.size() < length)
        return 0;
    // The second byte's range excludes overlong forms, surrogates and
    // anything above U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead == 0xE0)
        low = 0xA0;
    else if (lead == 0xED)
        high = 0x9F;
    else if (lead == 0xF0)
        low = 0x90;
    else if (lead == 0xF4)
        high = 0x8F;
    if (byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    return length;
}

// Each byte that does not start a well-formed sequence becomes `replacement`.
std::string WellFormedUtf8(std::string_view text, std::string_view replacement) {
    std::string out;
    while (!text.empty()) {
        const std::size_t length = WellFormedLength(text);
        if (length == 0)
            out += replacement;
        else
            out += text.substr(0, length);
        text.remove_prefix(length == 0 ? 1 : length);
    }
    return out;
}

std::string ToEncoding(std::string_view text, unsigned codePage, const std::string& target,
                       std::string_view replacement) {
    std::string checked;
    if (IconvName(codePage) == "UTF-8") {
        checked = WellFormedUtf8(text, kReplacementUtf8);
        if (target == "UTF-8")
            return checked;
        text = checked;
    }
    iconv_t cd = ThreadConverters().Get(target, IconvName(codePage));
    if (cd == Converters::Invalid())
        return AsciiOnly(text, replacement);
    return Convert(cd, text, [&](std::string_view, std::string& out) {
        out += replacement;
        return std::size_t{1};
    });
}

} // namespace

std::string CodePageToUtf8(std::string_view text, unsigned codePage) {
    return ToEncoding(text, codePage, "UTF-8", kReplacementUtf8);
}

std::u16string CodePageToUtf16(std::string_view text, unsigned codePage) {
    std::string bytes = ToEncoding(text, codePage, "UTF-16LE", std::string_view("\xFD\xFF", 2));
    std::u16string out;
    out.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        out += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                     static_cast<unsigned char>(bytes[i + 1]) << 8);
    return out;
}

std::string Utf8ToCodePage(std::string_view utf8, unsigned codePage) {
    std::string name = IconvName(codePage);
    iconv_t cd = ThreadConverters().Get(name, "UTF-8");
    if (cd == Converters::Invalid()) {
        // ASCII stays; every other character, whole or broken, is one '?'.
        std::string out;
        for (std::size_t i = 0; i < utf8.size();) {
            auto lead = static_cast<unsigned char>(utf8[i]);
            out += lead < 0x80 ? utf8[i] : '?';
            std::size_t length = Utf8SequenceLength(lead), step = 1;
            while (step < length && i + step < utf8.size() &&
                   (static_cast<unsigned char>(utf8[i + step]) & 0xC0) == 0x80)
                ++step;
            i += step;
        }
        return out;
    }
    // '?' as the target code page writes it (two bytes in UTF-16, ...).
    std::string question =
        Convert(cd, "?", [](std::string_view, std::string&) { return std::size_t{1}; });
    cd = ThreadConverters().Get(name, "UTF-8");
    return Convert(cd, utf8, [&](std::string_view rest, std::string& out) {
        out += question;
        std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(rest[0]));
        // A broken sequence gives up only its first byte.
        for (std::size_t i = 1; i < length; ++i)
            if (i >= rest.size() || (static_cast<unsigned char>(rest[i]) & 0xC0) != 0x80)
                return std::size_t{1};
        return length;
    });
}

bool CodePageHolds(std::string_view utf8, unsigned codePage) {
    // A round trip: a character the code page lacks comes back as '?', and
    // one that only looks alike ("best fit") comes back different.
    return CodePageToUtf8(Utf8ToCodePage(utf8, codePage), codePage) == utf8;
}
