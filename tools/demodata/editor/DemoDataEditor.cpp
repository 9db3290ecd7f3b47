// Generates the editor's demo game folder from the text sources in
// data/editor: the strings file in code page 1252, the settings files, the
// town table on disk, an empty maps folder, and the ZIP game archive with the
// three game tables and every staged picture. The output depends only on the
// inputs (fixed time stamps, sorted entries), and files whose content did not
// change are not touched. When the inputs are exactly those of the last run
// (recorded in a manifest), nothing is done at all.
#include "CodePage.h"
#include "SafeFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <zip.h>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kInputLimit = 256u << 20;
constexpr unsigned kCodePage = 1252;
// 2001-01-01 00:00 as a DOS date and time: no time zone can change it.
constexpr zip_uint16_t kDosTime = 0;
constexpr zip_uint16_t kDosDate = ((2001 - 1980) << 9) | (1 << 5) | 1;
// Entries larger than this are stored without compression.
constexpr std::size_t kStoredAbove = 1u << 20;

struct Options {
    fs::path source, staging, out, manifest;
    // The installed copy leaves the empty maps folder to the user's copy.
    bool maps = true;
};

using Bytes = std::vector<std::uint8_t>;

void Fail(const std::string& message) {
    std::fprintf(stderr, "demodata-editor: %s\n", message.c_str());
}

std::optional<std::string> ReadText(const fs::path& file) {
    auto bytes = ReadWholeFile(file, kInputLimit);
    if (!bytes) {
        Fail("cannot read " + file.string());
        return std::nullopt;
    }
    return std::string(bytes->begin(), bytes->end());
}

// A UTF-8 source as the game writes its text files: code page 1252, CR LF.
std::optional<std::string> GameText(const fs::path& file) {
    auto utf8 = ReadText(file);
    if (!utf8)
        return std::nullopt;
    std::string text;
    for (char c : *utf8) {
        if (c == '\r')
            continue;
        if (c == '\n')
            text += '\r';
        text += c;
    }
    std::string converted = Utf8ToCodePage(text, kCodePage);
    if (CodePageToUtf8(converted, kCodePage) != text) {
        Fail(file.string() + " holds text that code page 1252 cannot hold");
        return std::nullopt;
    }
    return converted;
}

bool WriteIfChanged(const fs::path& file, std::string_view content) {
    auto old = ReadWholeFile(file, kInputLimit);
    if (old && std::string_view(reinterpret_cast<const char*>(old->data()), old->size()) == content)
        return true;
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    if (!WriteFileReplacing(
            file, {reinterpret_cast<const std::uint8_t*>(content.data()), content.size()})) {
        Fail("cannot write " + file.string());
        return false;
    }
    return true;
}

// Archive name -> file of every staged picture, sorted by name.
std::map<std::string, fs::path> StagedFiles(const fs::path& staging) {
    std::map<std::string, fs::path> files;
    std::error_code error;
    if (!fs::is_directory(staging, error))
        return files;
    for (auto it = fs::recursive_directory_iterator(staging, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file(error))
            files.emplace(fs::relative(it->path(), staging).generic_string(), it->path());
    }
    return files;
}

// Size and time of every input, so an unchanged run can stop at once.
std::string Manifest(const std::vector<fs::path>& inputs) {
    std::string text;
    for (const fs::path& input : inputs) {
        std::error_code error;
        auto size = fs::file_size(input, error);
        auto time = fs::last_write_time(input, error).time_since_epoch().count();
        text += input.string() + " " + std::to_string(size) + " " + std::to_string(time) + "\n";
    }
    return text;
}

bool AddEntry(zip_t* zip, const std::string& name, const std::string& content) {
    // libzip reads the buffer at zip_close; `content` lives until then.
    zip_source_t* source = zip_source_buffer(zip, content.data(), content.size(), 0);
    if (!source)
        return false;
    zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    auto i = static_cast<zip_uint64_t>(index);
    // The editor reads the whole sea map (13 MB) at every start; inflating
    // it took a third of the start's processor time. Stored, it is read as
    // it lies, and a package compresses it all the same.
    const zip_int32_t method = content.size() > kStoredAbove ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    return zip_set_file_compression(zip, i, method, method == ZIP_CM_STORE ? 0 : 9) == 0 &&
           zip_file_set_dostime(zip, i, kDosTime, kDosDate, 0) == 0;
}

bool WriteArchive(const fs::path& target, const std::map<std::string, std::string>& entries) {
    fs::path temp = target;
    temp += ".new";
    std::error_code error;
    fs::remove(temp, error);
    int code = 0;
    zip_t* zip = zip_open(temp.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!zip) {
        Fail("cannot create " + temp.string());
        return false;
    }
    for (const auto& [name, content] : entries) {
        if (!AddEntry(zip, name, content)) {
            Fail("cannot add " + name + ": " + zip_strerror(zip));
            zip_discard(zip);
            return false;
        }
    }
    if (zip_close(zip) != 0) {
        Fail("cannot write " + temp.string() + ": " + zip_strerror(zip));
        zip_discard(zip);
        return false;
    }
    auto fresh = ReadWholeFile(temp, kInputLimit);
    auto old = ReadWholeFile(target, kInputLimit);
    if (fresh && old && *fresh == *old) {
        fs::remove(temp, error);
        return true;
    }
    fs::rename(temp, target, error);
    if (error) {
        Fail("cannot replace " + target.string());
        return false;
    }
    return true;
}

bool Generate(const Options& options, const std::map<std::string, fs::path>& staged) {
    const fs::path& src = options.source;
    const fs::path& out = options.out;
    auto strings = GameText(src / "strings.utf8.ini");
    auto glCfg = GameText(src / "gl.cfg");
    auto gameIni = GameText(src / "game.ini");
    std::map<std::string, std::string> entries;
    for (const char* table : {"StadtDaten.ini", "StadtBild.ini", "ttffonts.ini"}) {
        auto text = GameText(src / "scripts" / table);
        if (!text)
            return false;
        entries[std::string("scripts/") + table] = *text;
    }
    // The help page is shown by a browser, so it stays UTF-8.
    auto help = ReadWholeFile(src / "editor.html", kInputLimit);
    if (!strings || !glCfg || !gameIni || !help)
        return false;
    for (const auto& [name, file] : staged) {
        if (entries.contains(name)) {
            Fail("staged file " + name + " would replace a game table");
            return false;
        }
        auto bytes = ReadWholeFile(file, kInputLimit);
        if (!bytes) {
            Fail("cannot read " + file.string());
            return false;
        }
        entries[name] = std::string(bytes->begin(), bytes->end());
    }
    std::error_code error;
    if (options.maps)
        fs::create_directories(out / "maps", error);
    if (error) {
        Fail("cannot create " + (out / "maps").string());
        return false;
    }
    // Only StadtDaten.ini lies on disk as well, so the profile reader's disk
    // and archive paths are both in use.
    return WriteIfChanged(out / "strings.dat", *strings) &&
           WriteIfChanged(out / "gl.cfg", *glCfg) && WriteIfChanged(out / "game.ini", *gameIni) &&
           WriteIfChanged(out / "scripts" / "StadtDaten.ini", entries["scripts/StadtDaten.ini"]) &&
           WriteIfChanged(out / "editor.html", std::string(help->begin(), help->end())) &&
           WriteArchive(out / "vdarch0.cpr", entries);
}

std::optional<Options> ParseArguments(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string_view flag = argv[i];
        if (flag == "--source")
            options.source = argv[i + 1];
        else if (flag == "--staging")
            options.staging = argv[i + 1];
        else if (flag == "--out")
            options.out = argv[i + 1];
        else if (flag == "--manifest")
            options.manifest = argv[i + 1];
        else if (flag == "--maps" && (std::string_view(argv[i + 1]) == "yes" ||
                                      std::string_view(argv[i + 1]) == "no"))
            options.maps = std::string_view(argv[i + 1]) == "yes";
        else
            return std::nullopt;
    }
    if (argc % 2 == 0 || options.source.empty() || options.staging.empty() || options.out.empty() ||
        options.manifest.empty())
        return std::nullopt;
    return options;
}

} // namespace

int main(int argc, char** argv) {
    auto options = ParseArguments(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: %s --source DIR --staging DIR --out DIR --manifest FILE "
                     "[--maps yes|no]\n"
                     "Writes the editor's demo game folder into --out (with an empty maps\n"
                     "folder unless --maps no).\n",
                     argv[0]);
        return 2;
    }
    auto staged = StagedFiles(options->staging);
    std::vector<fs::path> inputs = {fs::path("/proc/self/exe")};
    inputs[0] = fs::read_symlink("/proc/self/exe");
    for (const char* source : {"strings.utf8.ini", "gl.cfg", "game.ini", "scripts/StadtDaten.ini",
                               "scripts/StadtBild.ini", "scripts/ttffonts.ini", "editor.html"})
        inputs.push_back(options->source / source);
    for (const auto& [name, file] : staged)
        inputs.push_back(file);
    for (const char* output : {"strings.dat", "gl.cfg", "game.ini", "scripts/StadtDaten.ini",
                               "vdarch0.cpr", "maps", "editor.html"})
        inputs.push_back(options->out / output); // gone or changed outputs count too
    std::string manifest = Manifest(inputs);
    auto previous = ReadWholeFile(options->manifest, kInputLimit);
    if (previous && std::string(previous->begin(), previous->end()) == manifest)
        return 0;
    if (!Generate(*options, staged))
        return 1;
    // The outputs may have changed: record their state after writing.
    WriteIfChanged(options->manifest, Manifest(inputs));
    return 0;
}
