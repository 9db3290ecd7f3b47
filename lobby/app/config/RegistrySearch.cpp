/*
 * Finds installed games: for each known game it reads the folder its installer recorded in the
 * registry, then checks that the executable can be opened there. SearchInstalledGames walks the
 * games and Lookup handles one of them. MergeSearchResult adds back the native games that the
 * registry cannot list. RegistrySearch runs the walk on a thread of its own; the worker writes
 * m_result before it sets m_finished and m_completed, and the result is read only after wait or
 * cancel has joined it.
 */
#include "app/config/RegistrySearch.h"

#include "text/AsciiCase.h"

#include <algorithm>

namespace {

// The size of the Windows buffers the recorded folder went through; a
// longer value could not be read there either.
constexpr std::size_t kPathBuffer = 260;

// A folder that begins with "/" is a Unix path (a native game); all others
// are Windows paths.
char Separator(const std::string& folder) {
    // For example, "/opt/game" gives '/' and "C:\Games" gives '\'.
    return folder.starts_with('/') ? '/' : '\\';
}

std::optional<InstalledGame> Lookup(const GameEntry& game, GameRegistry& registry) {
    // The first four characters choose the root, and any branch that does not begin with "HKCU"
    // reads the local machine. substr(5) skips "HKxx\", so "HKCU\Software\X" gives "Software\X"; a
    // branch of five characters or fewer gives an empty subkey.
    bool currentUser = game.regBranch.compare(0, 4, "HKCU") == 0;
    std::string subKey = game.regBranch.size() > 5 ? game.regBranch.substr(5) : std::string();
    auto value = registry.readString(currentUser, subKey, game.regKey);
    if (!value || value->size() >= kPathBuffer)
        return std::nullopt;
    std::string folder = registry.expandEnvironment(*value);
    // The length is checked again after expansion, because expanding can make the text longer.
    if (folder.empty() || folder.size() >= kPathBuffer)
        return std::nullopt;
    char separator = Separator(folder);
    // For example, "C:\Games\Foo" becomes "C:\Games\Foo\", so appending the executable gives a
    // full file path.
    if (folder.back() != separator)
        folder += separator;
    if (!registry.canOpenFile(folder + game.executable))
        return std::nullopt;
    return InstalledGame{game.id, folder, game.executable};
}

// The comparison ignores letter case, so "GAME.EXE" is not native. A name shorter than four
// characters, such as "run", is native.
bool IsNative(const InstalledGame& game) {
    constexpr std::string_view exe = ".exe";
    const std::string_view file = game.file;
    return file.size() < exe.size() ||
           !SameIgnoringCase(file.substr(file.size() - exe.size()), exe);
}

bool SameInstallation(const InstalledGame& a, const InstalledGame& b) {
    return a.id == b.id && a.path == b.path && a.file == b.file;
}

} // namespace

// searched is taken before anything is appended, so old entries are compared only with the
// search's own results. For example, with before [a.exe, b] and found [b], the result is [b]; with
// before [b, c] and found [x.exe], the result is [x.exe, b, c].
std::vector<InstalledGame> MergeSearchResult(const std::vector<InstalledGame>& before,
                                             std::vector<InstalledGame> found) {
    const std::size_t searched = found.size();
    for (const InstalledGame& game : before) {
        // The end iterator is rebuilt on every pass because push_back can reallocate found and
        // invalidate iterators taken earlier.
        const auto foundEnd = found.begin() + static_cast<std::ptrdiff_t>(searched);
        const bool again = std::any_of(found.begin(), foundEnd, [&](const InstalledGame& other) {
            return SameInstallation(game, other);
        });
        if (IsNative(game) && !again)
            found.push_back(game);
    }
    return found;
}

std::vector<InstalledGame> SearchInstalledGames(const std::vector<GameEntry>& games,
                                                GameRegistry& registry,
                                                const std::atomic<bool>& cancel, bool* complete) {
    std::vector<InstalledGame> found;
    // Set to false first, so a return on cancel leaves it false. A game without a branch is
    // skipped but still counts toward a complete search.
    if (complete)
        *complete = false;
    for (const GameEntry& game : games) {
        if (cancel.load())
            return found;
        if (game.regBranch.empty())
            continue;
        if (auto installed = Lookup(game, registry))
            found.push_back(std::move(*installed));
    }
    if (complete)
        *complete = true;
    return found;
}

RegistrySearch::RegistrySearch(std::vector<GameEntry> games, std::unique_ptr<GameRegistry> registry,
                               std::function<void()> onFinished)
    : m_games(std::move(games)), m_registry(std::move(registry)),
      m_onFinished(std::move(onFinished)) {}

// The worker runs member code through this, so it has to be stopped and joined before the members
// are destroyed.
RegistrySearch::~RegistrySearch() {
    cancel();
}

void RegistrySearch::start() {
    // A search runs at most once: a second call does nothing while the worker exists or after it
    // has finished.
    if (m_worker.joinable() || m_finished.load())
        return;
    m_worker = std::thread([this] { run(); });
}

void RegistrySearch::run() {
    bool complete = false;
    m_result = SearchInstalledGames(m_games, *m_registry, m_cancel, &complete);
    m_completed = complete;
    // m_result is stored before m_finished is set, so a caller that sees finished() true after
    // joining reads a full result.
    m_finished = true;
    if (complete && !m_cancel.load() && m_onFinished)
        m_onFinished();
}

void RegistrySearch::cancel() {
    // The worker checks the flag only between games, so the join waits at most for the lookup in
    // progress.
    m_cancel = true;
    wait();
}

void RegistrySearch::wait() {
    // The joinable test makes repeated calls harmless, because after the join the thread is no
    // longer joinable.
    if (m_worker.joinable())
        m_worker.join();
}
