/*
 * Runs the tessaro-cli commands through the kCommands table, which links each name to its file
 * count, its help text and its function; CommandHelp, CommandFileCount and RunCommand all look a
 * command up there. Map commands load through LoadMap or OpenMap, which choose open or import by
 * extension. The raw codec commands read whole files under a size cap. Every command writes
 * through WriteOutput, either to standard output for "-" or by replacing the file. A failure
 * becomes one line on standard error, with kExitFailed from Fail or kExitUsage from Usage.
 */
#include "Commands.h"

#include "CTessaroDoc.h"
#include "DataFolder.h"
#include "GmfLayout.h"
#include "MapJson.h"
#include "MapValidator.h"
#include "RandomDistribution.h"
#include "RandomSource.h"
#include "RenderCommands.h"
#include "SafeFile.h"
#include "StderrPrompter.h"
#include "TsdLayout.h"
#include "TurboCrTamsk.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// CommandHelp returns this text for an empty command name; the other help texts are reached
// through the kCommands table.
constexpr const char* kToolHelp =
    R"(Usage: tessaro-cli [--data DIR] COMMAND [ARGS] [--help]

Works on the maps of the map editor with the editor's own core.

Commands:
  info FILE                  print a .tsd or .gmf map as JSON
  new --towns N [--random] [--seed S] OUT
                             make a new map of N towns (16..40), written as
                             .tsd or exported as .gmf by the extension of OUT
  convert IN OUT             .gmf to .tsd (import, save) or .tsd to .gmf
                             (load, export)
  compress IN OUT            one raw codec block from the bytes of IN
  decompress IN OUT          the bytes of one raw codec block
  validate FILE              one line per broken rule of a map, and whether
                             it is complete for export
  render FILE OUT.png [--size WxH] [--scroll X,Y] [--hover SLOT] [--pick SLOT]
                             the map view's frame of a map, drawn through the
                             graphics library, as a PNG file
  town-picture INDEX OUT.png [--size WxH]
                             the town picture view's frame as a PNG file

Options:
  --data DIR   the game data folder (strings.dat, the game archive, scripts/);
               it becomes the working directory. Accepted before or after the
               command name. Default, installed: the game folder the editor
               remembers, else $XDG_DATA_HOME/tessaro (~/.local/share/tessaro),
               made from the installed demo data when missing; in a build
               tree: the program's folder.
  --help       this text, or the command's own with a command name
  --version    the version
Every option may also be written --option=VALUE.

File names are taken relative to the directory the tool was started in.
OUT may be "-" for standard output (new writes an editor map there, convert
the other kind of map than IN); nothing else is written there then. An
output file is replaced only once the new one is complete; a symbolic link
stays a link and its target is replaced; a device or FIFO is written into,
a folder is refused. An OUT whose extension the command cannot write is
wrong usage.
new, convert to .gmf, render and town-picture need the game data (string
table, game archive, town tables); without it they fail and name the folder
they looked in.
Exit status: 0 success; 1 bad input, refusal or failed operation (one line
on standard error); 2 wrong usage.
)";

constexpr const char* kInfoHelp =
    R"(Usage: tessaro-cli info FILE

Loads FILE as the editor would (.tsd: open; .gmf: import) and prints one JSON
object on standard output, texts in UTF-8:
  {"townCount", "inSystemCount", "typeCounts": [3 numbers], "comment",
   "effectiveLeft": [22 numbers], "normalLeft": [22 numbers],
   "productionTotal", "assignedTotal", "exportState",
   "towns": [40 x {"slot", "inSystem": true/false, "name",
                   "type": 0/1/2/255, "picture": 0..255,
                   "effective": [goods], "normal": [goods]}]}
exportState: 0 complete, 1 towns missing, 2 productions left.
A game map file with more than 40 towns or with slot numbers of 40 and
above loads with a warning on standard error.
)";

constexpr const char* kNewHelp =
    R"(Usage: tessaro-cli new --towns N [--random] [--seed S] OUT

Makes a new map of N towns (16..40) as File/New does. With --random the
remaining towns are placed at random and then the remaining productions
handed out; --seed S (a number) makes the draw repeatable, otherwise the
generator is seeded from the millisecond clock. OUT ending in .tsd is saved
as an editor file; ending in .gmf it is exported as a game map, which is
refused for an incomplete map (without --random a new map is incomplete).
)";

constexpr const char* kConvertHelp =
    R"(Usage: tessaro-cli convert IN OUT

Reads IN by its extension (.tsd: open; .gmf: import) and writes OUT by its
extension (.tsd: save; .gmf: export). Exporting an incomplete map is refused
with the editor's messages, a map that breaks a rule (see validate) with the
first broken rule.
)";

constexpr const char* kCompressHelp =
    R"(Usage: tessaro-cli compress IN OUT

Writes the bytes of IN as one codec block (4-byte header, then the body).
)";

constexpr const char* kDecompressHelp =
    R"(Usage: tessaro-cli decompress IN OUT

Writes the bytes that the codec block in IN decodes to. A damaged block is
refused and nothing is written.
)";

constexpr const char* kValidateHelp =
    R"(Usage: tessaro-cli validate FILE

Loads FILE like info and prints one line per broken rule of the map on
standard output, each starting with the rule ("town type", "type count",
"town count", "type limit", "budget", "both kinds", "production limit",
"productions", "file") and naming the slot or good. Exits 0 when the map
keeps every rule, 1 when such a line was printed.
A map that keeps the rules but cannot be exported yet gets one more line,
which leaves the exit status as it is:
  export: not complete, towns still to place
  export: not complete, productions still to hand out
)";

// 256u << 20 is 268435456 bytes. It caps the files that compress and decompress read and the
// decoded size that a block may announce.
constexpr std::size_t kRawFileLimit = 256u << 20;

enum class MapKind { Unknown, Tsd, Gmf };

// The extension is compared case-insensitively, so "MAP.GMF" is Gmf, while a name without an
// extension or with ".txt" is Unknown.
MapKind KindOf(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".tsd")
        return MapKind::Tsd;
    if (ext == ".gmf")
        return MapKind::Gmf;
    return MapKind::Unknown;
}

std::string Name(const std::filesystem::path& file) {
    return file.string();
}

// The kind of map a command writes to its output `index`: by the
// extension, and for "-" an editor file from new and the other kind from
// convert.
MapKind OutputKind(const CliArgs& args, std::size_t index) {
    // at() throws when index is past the file names. Examples: "convert a.tsd -" gives Gmf,
    // "convert a.gmf -" gives Tsd, and "new -" gives Tsd.
    const std::string& name = args.files.at(index);
    if (name != "-")
        return KindOf(name);
    if (args.command == "convert" && KindOf(args.files.at(0)) == MapKind::Tsd)
        return MapKind::Gmf;
    return MapKind::Tsd;
}

// Writes a map as the kind of its output.
int WriteMap(CTessaroDoc& doc, const CommandContext& c, std::size_t index) {
    // An editor file is saved without checks, but a game map must first pass CheckExportable and
    // then ValidateMap; nothing is written when either refuses.
    if (OutputKind(c.args, index) == MapKind::Tsd)
        return WriteOutput(c, index, doc.SaveDocument());
    // The refusals show the editor's own messages.
    if (!doc.CheckExportable())
        return kExitFailed;
    // As in the editor, a map that breaks a rule is never written as a game
    // map.
    const std::vector<std::string> broken = ValidateMap(doc.State());
    // The message gives the count and only the first rule, e.g. "the map breaks 3 rule(s) ...,
    // first: budget ...".
    if (!broken.empty())
        return Fail("the map breaks " + std::to_string(broken.size()) +
                    " rule(s) and is not exported, first: " + broken.front() +
                    " (validate lists them all)");
    return WriteOutput(c, index, doc.ExportGameMap());
}

// Only the JSON goes to standard output; load warnings from OpenMap go to standard error, so the
// output stays a single JSON object.
int Info(const CommandContext& c) {
    CTessaroDoc doc(c.prompter);
    if (const int status = OpenMap(doc, c.File(0)); status != kExitOk)
        return status;
    std::printf("%s\n", FormatJson(MapToJson(doc)).c_str());
    return kExitOk;
}

// Notes from loading, such as skipped slots, are put before the rule lines and count toward exit
// status 1 just like broken rules.
int Validate(const CommandContext& c) {
    CTessaroDoc doc(c.prompter);
    std::vector<std::string> lines;
    const std::string error = LoadMap(doc, c.File(0), lines);
    if (!error.empty())
        return Fail(error);
    for (std::string& line : ValidateMap(doc.State()))
        lines.push_back(std::move(line));
    for (const std::string& line : lines)
        std::printf("%s\n", line.c_str());
    // Not a broken rule: the editor keeps such maps, it only will not
    // export them yet.
    const int exportState = doc.GetExportState();
    // An exportState of 0 prints nothing; the extra line for 1 or 2 never changes the exit status.
    if (exportState == 1)
        std::printf("export: not complete, towns still to place\n");
    else if (exportState == 2)
        std::printf("export: not complete, productions still to hand out\n");
    return lines.empty() ? kExitOk : kExitFailed;
}

int New(const CommandContext& c) {
    const auto towns = c.args.values.find("--towns");
    if (towns == c.args.values.end())
        return Usage("new: --towns N is required");
    // The town count is range-checked against kMinTownCount and kMaxTowns; a text that is not a
    // number, e.g. "twenty", fails at ParseNumber.
    const std::optional<long> count = ParseNumber(towns->second);
    if (!count || *count < kMinTownCount || *count > kMaxTowns)
        return Usage("new: --towns must be a number from 16 to 40");
    std::optional<long> seed;
    if (const auto s = c.args.values.find("--seed"); s != c.args.values.end()) {
        seed = ParseNumber(s->second);
        // The bounds keep the seed within 32 bits (0..4294967295), so the later cast to
        // std::uint32_t loses nothing; "-1" is rejected here.
        if (!seed || *seed < 0 || *seed > 0xFFFFFFFFL)
            return Usage("new: --seed must be a number from 0 to 4294967295");
    }

    // The names of the towns come from the string table, the pictures that
    // --random hands out from the archive's picture table.
    const unsigned needs =
        DataFolder::kStrings | (c.args.Has("--random") ? DataFolder::kArchive : 0u);
    // The data folder is checked before any map is built, so a missing string table fails with a
    // message that names the folder and writes nothing.
    if (const std::string missing = c.data.Missing(needs); !missing.empty())
        return Fail(missing);
    CTessaroDoc doc(c.prompter);
    doc.ResetMap();
    doc.SetTownCount(static_cast<int>(*count), false);
    // An explicit seed makes the draw repeatable. Towns are placed before productions are handed
    // out, and a failed production step returns kExitFailed before anything is written.
    if (c.args.Has("--random")) {
        GameRandom& random = ProgramRandom();
        if (seed)
            random.Seed(static_cast<std::uint32_t>(*seed));
        else
            SeedProgramRandom();
        DistributeRemainingTowns(doc, random, c.data.Records(), TownPictureList::Read());
        if (!DistributeRemainingProductions(doc, random))
            return kExitFailed;
    }
    return WriteMap(doc, c, 0);
}

int Convert(const CommandContext& c) {
    // The string table is needed only when the output is a game map, and it is checked before the
    // input is read.
    if (OutputKind(c.args, 1) == MapKind::Gmf)
        if (const std::string missing = c.data.Missing(DataFolder::kStrings); !missing.empty())
            return Fail(missing);
    CTessaroDoc doc(c.prompter);
    if (const int status = OpenMap(doc, c.File(0)); status != kExitOk)
        return status;
    return WriteMap(doc, c, 1);
}

int Compress(const CommandContext& c) {
    std::string why;
    const auto bytes = ReadWholeFile(c.File(0), kRawFileLimit, &why);
    if (!bytes)
        return Fail("cannot read " + Name(c.File(0)) + ": " + why);
    return WriteOutput(c, 1, CTurboCr::Compress(*bytes));
}

int Decompress(const CommandContext& c) {
    std::string why;
    const auto block = ReadWholeFile(c.File(0), kRawFileLimit, &why);
    if (!block)
        return Fail("cannot read " + Name(c.File(0)) + ": " + why);
    // The announced size comes from the header alone and is checked against kRawFileLimit before
    // the buffer is allocated, so a header cannot make the tool allocate more than 256 MiB.
    const std::optional<std::size_t> size = CTurboCr::DecodedSize(*block);
    if (!size)
        return Fail(Name(c.File(0)) + ": not a codec block (shorter than its header)");
    if (*size > kRawFileLimit)
        return Fail(Name(c.File(0)) + ": the block announces " + std::to_string(*size) +
                    " bytes, more than this tool decodes");
    std::vector<std::uint8_t> bytes(*size);
    // The buffer has exactly the announced size; a body that does not fill it correctly fails
    // here, before WriteOutput, so no output file is created.
    if (!CTurboCr::Decompress(*block, bytes))
        return Fail(Name(c.File(0)) + ": damaged block (its body does not match its header)");
    return WriteOutput(c, 1, bytes);
}

// files is the exact number of file names the command takes, and help is its usage text;
// CommandFileCount returns files, or -1 for an unknown name.
struct Command {
    std::string_view name;
    int files;
    const char* help;
    int (*run)(const CommandContext&);
};

const Command kCommands[] = {
    {"info", 1, kInfoHelp, Info},
    {"new", 1, kNewHelp, New},
    {"convert", 2, kConvertHelp, Convert},
    {"compress", 2, kCompressHelp, Compress},
    {"decompress", 2, kDecompressHelp, Decompress},
    {"render", 2, kRenderHelp, RenderCommand},
    {"town-picture", 2, kTownPictureHelp, TownPictureCommand},
    {"validate", 1, kValidateHelp, Validate},
};

// Linear search with an exact, case-sensitive match on the name; nullptr when nothing matches.
const Command* Find(std::string_view name) {
    for (const Command& command : kCommands)
        if (command.name == name)
            return &command;
    return nullptr;
}

} // namespace

// Prints the line after the tool's name and returns kExitFailed, so a caller can write "return
// Fail(...)".
int Fail(const std::string& line) {
    std::fprintf(stderr, "tessaro-cli: %s\n", line.c_str());
    return kExitFailed;
}

// Like Fail, but points to --help and returns kExitUsage.
int Usage(const std::string& line) {
    std::fprintf(stderr, "tessaro-cli: %s (see tessaro-cli --help)\n", line.c_str());
    return kExitUsage;
}

// Returns an empty string on success, otherwise the one error line. Non-fatal findings are
// appended to notes, and the read limit depends on the map kind.
std::string LoadMap(CTessaroDoc& doc, const std::filesystem::path& file,
                    std::vector<std::string>& notes) {
    const MapKind kind = KindOf(file);
    if (kind == MapKind::Unknown)
        return Name(file) + ": unknown map type (expected .tsd or .gmf)";
    std::string why;
    const auto bytes =
        ReadWholeFile(file, kind == MapKind::Tsd ? kTsdFileLimit : kGmfSizeLimit, &why);
    if (!bytes)
        return "cannot read " + Name(file) + ": " + why;
    if (kind == MapKind::Tsd) {
        // When loading fails, a first byte above kMaxTowns is reported as a town count, e.g. 52
        // gives "52 towns, more than 40"; any other failure is reported as damaged.
        if (!doc.LoadDocument(*bytes)) {
            // The first byte is the town count.
            if (!bytes->empty() && (*bytes)[0] > kMaxTowns)
                return Name(file) + ": " + std::to_string((*bytes)[0]) +
                       " towns, more than 40 (not an editor map)";
            return Name(file) + ": not a readable editor map (damaged or cut short)";
        }
        return {};
    }
    const GmfImportReport report = doc.ImportGameMap(*bytes);
    // TooManyTowns is not fatal: the map stays loaded and only a note is added.
    switch (report.status) {
    case GmfImportStatus::CannotRead:
        return "cannot read " + Name(file);
    case GmfImportStatus::Damaged:
        return Name(file) + ": not a readable game map (damaged or cut short)";
    case GmfImportStatus::TooManyTowns:
        notes.push_back("file: " + std::to_string(report.fileTownCount) +
                        " towns, more than 40; the towns and names were not taken");
        break;
    case GmfImportStatus::Imported:
        break;
    }
    // The skipped-slot note can appear together with the too-many-towns note.
    if (report.skippedEntries > 0)
        notes.push_back("file: " + std::to_string(report.skippedEntries) +
                        " towns with a slot number of 40 or above were skipped");
    return {};
}

// Notes become warnings on standard error and leave the status at kExitOk.
int OpenMap(CTessaroDoc& doc, const std::filesystem::path& file) {
    std::vector<std::string> notes;
    const std::string error = LoadMap(doc, file, notes);
    if (!error.empty())
        return Fail(error);
    for (const std::string& note : notes)
        std::fprintf(stderr, "tessaro-cli: warning: %s\n", note.c_str());
    return kExitOk;
}

// For "-" the loop continues after partial writes and retries on EINTR. A write of 0 bytes is
// reported as EIO instead of looping forever, and empty bytes write nothing and succeed.
int WriteOutput(const CommandContext& c, std::size_t index, std::span<const std::uint8_t> bytes) {
    if (c.args.files.at(index) == "-") {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return Fail(std::string("cannot write to standard output: ") +
                            std::strerror(n < 0 ? errno : EIO));
            done += static_cast<std::size_t>(n);
        }
        return kExitOk;
    }
    std::string why;
    if (!WriteFileReplacing(c.File(index), bytes, &why))
        return Fail("cannot write " + Name(c.File(index)) + ": " + why);
    return kExitOk;
}

// The last file name is the output; commands other than new, convert, render and town-picture pass
// without checks. args.files must not be empty here, because back() requires at least one element.
std::string CheckOutput(const CliArgs& args) {
    const bool map = args.command == "new" || args.command == "convert";
    const bool png = args.command == "render" || args.command == "town-picture";
    if (!map && !png)
        return {};
    const std::string& out = args.files.back();
    if (out == "-")
        return {};
    if (map && KindOf(out) == MapKind::Unknown)
        return args.command + ": cannot write " + out +
               " (expected .tsd or .gmf, or - for standard output)";
    // PNG outputs are also compared case-insensitively, so "OUT.PNG" is accepted.
    std::string ext = std::filesystem::path(out).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    if (png && ext != ".png")
        return args.command + ": cannot write " + out +
               " (only PNG pictures: .png, or - for standard output)";
    return {};
}

// Relative names are resolved against startDir and not the current directory, because --data
// changes the working directory.
std::filesystem::path CommandContext::File(std::size_t index) const {
    const std::filesystem::path file = args.files.at(index);
    return file.is_absolute() ? file : startDir / file;
}

// An empty name returns the tool's help and an unknown name returns nullptr.
const char* CommandHelp(std::string_view command) {
    if (command.empty())
        return kToolHelp;
    const Command* found = Find(command);
    return found ? found->help : nullptr;
}

int CommandFileCount(std::string_view command) {
    const Command* found = Find(command);
    return found ? found->files : -1;
}

// Find's result is dereferenced unchecked, so the command name must already be known to kCommands.
int RunCommand(const CommandContext& context) {
    return Find(context.args.command)->run(context);
}
