#include "ScratchFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The command line Prepare leaves for the fuzzer, without the program name.
std::vector<std::string> Prepared(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "fuzz_target");
    std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    int argc = static_cast<int>(arguments.size());
    char** argv = pointers.data();
    ScratchFolder folder;
    folder.Prepare(&argc, &argv, "tx_fuzz_support_test");
    EXPECT_EQ(argv[argc], nullptr);
    return {argv + 1, argv + argc};
}

TEST(ScratchFolderTest, MakesThePathsOfTheCommandLineAbsolute) {
    const std::string here = std::filesystem::current_path().string();
    const std::string artifacts = "-artifact_prefix=" + here + "/";
    struct Case {
        std::vector<std::string> given, expected;
    };
    const Case cases[] = {
        // Corpus folders and files; artifacts go to the starting folder.
        {{"corpus", "/abs/seed", "-max_total_time=60"},
         {here + "/corpus", "/abs/seed", "-max_total_time=60", artifacts}},
        // A prefix keeps its separator or its file name part.
        {{"-artifact_prefix=out/", "c"}, {"-artifact_prefix=" + here + "/out/", here + "/c"}},
        {{"-artifact_prefix=out/x-"}, {"-artifact_prefix=" + here + "/out/x-"}},
        {{"-exact_artifact_path=crash"}, {"-exact_artifact_path=" + here + "/crash"}},
        // Lists of seed files, given or named in a file.
        {{"-seed_inputs=a,/b,c"}, {"-seed_inputs=" + here + "/a,/b," + here + "/c", artifacts}},
        {{"-seed_inputs=@list", "-dict=d.txt"},
         {"-seed_inputs=@" + here + "/list", "-dict=" + here + "/d.txt", artifacts}},
        // Other options stay as they are.
        {{"-runs=5", "-help=1", "-only_ascii"}, {"-runs=5", "-help=1", "-only_ascii", artifacts}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Prepared(c.given), c.expected) << c.given.front();
}

} // namespace
