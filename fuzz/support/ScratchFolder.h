#pragma once

#include <filesystem>
#include <string>

// A private working folder for targets whose code writes files into the
// current folder (received files are stored there), so that nothing lands
// where the fuzzer was started and the target can see everything written.
//
// Changing folder would break the fuzzer's own relative paths (corpus
// folders, artifacts), so Prepare, called from LLVMFuzzerInitialize, first
// makes every path on the command line absolute and sends artifacts to the
// starting folder unless -artifact_prefix names another place. The folder
// is entered with the first input, not before: a fuzzer started with -jobs
// writes its workers' logs into the starting folder and runs no input.
class ScratchFolder {
public:
    // `name` names the folder below the system's temporary folder (the
    // process id is added); it is removed at exit.
    void Prepare(int* argc, char*** argv, const std::string& name);
    // Creates the folder and enters the folder "inside" it on the first
    // call; the folder entered. Its parent holds nothing else, so a file
    // written beside it has escaped.
    const std::filesystem::path& Enter();

private:
    std::filesystem::path m_path;
    std::filesystem::path m_inside;
    bool m_entered = false;
};
