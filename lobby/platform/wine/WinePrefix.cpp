/*
 * Answers the lobby's Windows-side questions from one Wine prefix directory: registry strings,
 * "%NAME%" expansion and Windows-to-Unix paths. The constructor loads both hives once; findValue
 * picks a hive by Root and retries under Wow6432Node, and queryString and variable convert results
 * from UTF-16 to the ANSI code page. expand and variable call each other, carrying a depth that
 * ends chains of recorded variables referring to each other. toUnixPath maps drive letters through
 * dosdevices and matches parts against real directory entries; canOpenFile builds on it.
 */
#include "WinePrefix.h"

#include "AnsiText.h"
#include "text/AsciiCase.h"

#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr std::u16string_view kUserEnvironment = u"Environment";
constexpr std::u16string_view kSystemEnvironment =
    u"System\\CurrentControlSet\\Control\\Session Manager\\Environment";
// Recorded variables may refer to each other (windir=%SystemRoot%); a cycle
// stops here.
constexpr int kMaxExpandDepth = 8;

// An exact getenv comes first; otherwise the first environ entry whose name matches ignoring case
// wins, so "path" finds PATH. Everything after the first '=' is the value.
std::optional<std::string> ProcessVariable(std::string_view name) {
    std::string key(name);
    if (const char* value = std::getenv(key.c_str()))
        return std::string(value);
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view line(*entry);
        std::size_t equals = line.find('=');
        if (equals != std::string_view::npos && SameIgnoringCase(line.substr(0, equals), name))
            return std::string(line.substr(equals + 1));
    }
    return std::nullopt;
}

// Needs at least one character after "Software\", so the bare key is never redirected.
bool IsSoftwareKey(std::string_view subKey) {
    return subKey.size() > 9 && SameIgnoringCase(subKey.substr(0, 9), "Software\\");
}

// The entry of `dir` whose name equals `part`, exactly or else ignoring
// case, as Wine finds Windows names on a Unix file system.
std::optional<std::filesystem::path> MatchPart(const std::filesystem::path& dir,
                                               const std::string& part) {
    // symlink_status lets a dangling link still count as the exact match; failing that, the first
    // entry that matches ignoring case wins, and an unreadable directory gives none.
    std::error_code error;
    std::filesystem::path exact = dir / part;
    if (std::filesystem::symlink_status(exact, error).type() !=
            std::filesystem::file_type::not_found &&
        !error)
        return exact;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        std::string name = entry.path().filename().string();
        if (SameIgnoringCase(name, part))
            return entry.path();
    }
    return std::nullopt;
}

} // namespace

// An empty WINEPREFIX counts as unset; without HOME the password entry is used, and without that
// the result is the relative ".wine".
std::filesystem::path WinePrefix::defaultLocation() {
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix && *prefix)
        return prefix;
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : "";
    }
    return std::filesystem::path(home) / ".wine";
}

WinePrefix::WinePrefix(std::filesystem::path dir)
    : m_dir(std::move(dir)), m_system(RegistryHive::load(m_dir / "system.reg")),
      m_user(RegistryHive::load(m_dir / "user.reg")) {}

const RegistryValue* WinePrefix::findValue(Root root, std::string_view subKey,
                                           std::string_view name) const {
    std::u16string wideName = ansi::ToUtf16(name);
    if (const RegistryValue* value = hive(root).find(ansi::ToUtf16(subKey), wideName))
        return value;
    if (!IsSoftwareKey(subKey))
        return nullptr;
    // "Software\Foo\Bar" is retried as "Software\Wow6432Node\Foo\Bar".
    std::string redirected = "Software\\Wow6432Node\\" + std::string(subKey.substr(9));
    return hive(root).find(ansi::ToUtf16(redirected), wideName);
}

std::optional<std::string> WinePrefix::queryString(Root root, std::string_view subKey,
                                                   std::string_view name) const {
    const RegistryValue* value = findValue(root, subKey, name);
    if (!value)
        return std::nullopt;
    auto text = value->text();
    if (!text)
        return std::nullopt;
    return ansi::FromUtf16(*text);
}

// The user's environment is checked before the system's, so a user value shadows a system one. A
// REG_EXPAND_SZ value is expanded again with depth + 1; once depth reaches kMaxExpandDepth its
// text is returned with its references left in.
std::optional<std::string> WinePrefix::variable(std::string_view name, int depth) const {
    std::u16string wide = ansi::ToUtf16(name);
    for (const auto& [hive, key] :
         {std::pair{&m_user, kUserEnvironment}, std::pair{&m_system, kSystemEnvironment}}) {
        const RegistryValue* value = hive->find(key, wide);
        auto text = value ? value->text() : std::nullopt;
        if (!text)
            continue;
        std::string ansiText = ansi::FromUtf16(*text);
        if (value->type == RegistryValue::ExpandString && depth < kMaxExpandDepth)
            return expand(ansiText, depth + 1);
        return ansiText;
    }
    return ProcessVariable(name);
}

// "%%" has an empty name and stays as written, as does an unknown "%X%"; a '%' with no partner is
// copied with the rest. Scanning resumes after the closing '%', so with A set to "C:\x", "%A%\b"
// gives "C:\x\b".
std::string WinePrefix::expand(std::string_view text, int depth) const {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t open = text.find('%', pos);
        if (open == std::string_view::npos) {
            out += text.substr(pos);
            break;
        }
        out += text.substr(pos, open - pos);
        std::size_t close = text.find('%', open + 1);
        if (close == std::string_view::npos) {
            out += text.substr(open);
            break;
        }
        std::string_view name = text.substr(open + 1, close - open - 1);
        auto value = name.empty() ? std::nullopt : variable(name, depth);
        out += value ? std::string_view(*value) : text.substr(open, close - open + 1);
        pos = close + 1;
    }
    return out;
}

std::string WinePrefix::expandEnvironment(std::string_view text) const {
    return expand(text, 0);
}

std::optional<std::filesystem::path> WinePrefix::toUnixPath(std::string_view path) const {
    std::string utf8 = ansi::ToUtf8(path);
    if (!utf8.empty() && utf8[0] == '/')
        return std::filesystem::path(utf8);
    // Only a letter followed by ':' counts as a drive, so relative and UNC paths fall out here.
    bool drive = utf8.size() >= 2 && utf8[1] == ':' &&
                 ((utf8[0] >= 'a' && utf8[0] <= 'z') || (utf8[0] >= 'A' && utf8[0] <= 'Z'));
    if (!drive)
        return std::nullopt;
    // "D:..." maps to dosdevices/d:, which must exist.
    std::filesystem::path result =
        m_dir / "dosdevices" / (std::string(1, LowerAscii(utf8[0])) + ":");
    std::error_code error;
    if (!std::filesystem::exists(result, error))
        return std::nullopt;
    // Parts split on either slash; "." is dropped and ".." removes the previous part but never
    // climbs above the drive, so "C:\a\..\..\b" keeps only "b".
    std::vector<std::string> parts;
    std::size_t start = 2;
    while (start <= utf8.size()) {
        std::size_t end = utf8.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = utf8.size();
        std::string part = utf8.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    for (const std::string& part : parts) {
        auto next = MatchPart(result, part);
        // A missing part keeps its Windows spelling: the caller may create it.
        result = next ? *next : result / part;
    }
    return result;
}

bool WinePrefix::canOpenFile(std::string_view path) const {
    auto unixPath = toUnixPath(path);
    if (!unixPath)
        return false;
    // Opening first and calling fstat on the same descriptor makes the type check describe the
    // file actually opened; directories fail S_ISREG.
    int fd = ::open(unixPath->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return regular;
}
