#include "ScratchFolder.h"

#include <array>
#include <cstdlib>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// The fuzzer's options whose value is a path or a prefix of one.
constexpr std::array<std::string_view, 9> kPathFlags = {
    "artifact_prefix",    "exact_artifact_path", "dict",
    "merge_control_file", "seed_inputs",         "stop_file",
    "features_dir",       "mutation_graph_file", "data_flow_trace",
};

std::string Absolute(std::string_view path) {
    std::error_code error;
    return path.empty() ? std::string{} : std::filesystem::absolute(path, error).string();
}

// A comma-separated list of files, or "@" and the file holding that list.
std::string AbsoluteList(std::string_view list) {
    if (list.starts_with('@'))
        return '@' + Absolute(list.substr(1));
    std::string out;
    for (std::size_t at = 0; at <= list.size();) {
        std::size_t comma = std::min(list.find(',', at), list.size());
        if (at > 0)
            out += ',';
        out += Absolute(list.substr(at, comma - at));
        at = comma + 1;
    }
    return out;
}

// A command line argument with its relative path made absolute: a word
// without a leading '-' is a corpus folder or an input file.
std::string Resolve(std::string_view argument, bool& artifactsPlaced) {
    if (!argument.starts_with('-'))
        return Absolute(argument);
    std::size_t equals = argument.find('=');
    if (equals == std::string_view::npos)
        return std::string(argument);
    std::string_view flag = argument.substr(1, equals - 1);
    std::string_view value = argument.substr(equals + 1);
    for (std::string_view known : kPathFlags) {
        if (flag != known)
            continue;
        if (flag == "artifact_prefix" || flag == "exact_artifact_path")
            artifactsPlaced = true;
        std::string resolved = flag == "seed_inputs" ? AbsoluteList(value) : Absolute(value);
        // A prefix may end in a separator ("out/"), which must stay.
        if (value.ends_with('/') && !resolved.ends_with('/'))
            resolved += '/';
        return '-' + std::string(flag) + '=' + resolved;
    }
    return std::string(argument);
}

} // namespace

void ScratchFolder::Prepare(int* argc, char*** argv, const std::string& name) {
    // The fuzzer keeps pointers into argv for the life of the process.
    static std::vector<std::string> arguments;
    static std::vector<char*> pointers;
    bool artifactsPlaced = false;
    arguments.assign(1, (*argv)[0]);
    for (int i = 1; i < *argc; ++i)
        arguments.push_back(Resolve((*argv)[i], artifactsPlaced));
    std::error_code error;
    if (!artifactsPlaced)
        arguments.push_back("-artifact_prefix=" + std::filesystem::current_path(error).string() +
                            '/');
    pointers.clear();
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    *argc = static_cast<int>(arguments.size());
    *argv = pointers.data();
    m_path = std::filesystem::temp_directory_path(error) / (name + '.' + std::to_string(getpid()));
}

const std::filesystem::path& ScratchFolder::Enter() {
    if (!m_entered) {
        m_entered = true;
        std::error_code error;
        std::filesystem::create_directories(m_path / "inside", error);
        if (!error)
            std::filesystem::current_path(m_path / "inside", error);
        if (error)
            std::abort();
        m_inside = m_path / "inside";
        static const std::filesystem::path* removed = &m_path;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*removed, ignored);
        });
    }
    return m_inside;
}
