// Started by the process tests in place of a game: writes what it was given
// (arguments, working directory, process group, one variable, open
// descriptors) to the file named by PROBE_OUT, then exits with the status
// PROBE_EXIT, or waits for a signal when PROBE_WAIT is set.
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <unistd.h>

int main(int argc, char** argv) {
    const char* out = std::getenv("PROBE_OUT");
    if (out) {
        // Counted before the output file is opened.
        int descriptors = 0;
        if (DIR* dir = opendir("/proc/self/fd")) {
            while (dirent* entry = readdir(dir))
                if (entry->d_name[0] != '.' && std::atoi(entry->d_name) > 2)
                    ++descriptors;
            closedir(dir);
        }
        std::FILE* file = std::fopen(out, "w");
        if (!file)
            return 100;
        for (int i = 0; i < argc; ++i)
            std::fprintf(file, "arg=%s\n", argv[i]);
        char cwd[4096];
        std::fprintf(file, "cwd=%s\n", getcwd(cwd, sizeof cwd) ? cwd : "?");
        std::fprintf(file, "own-group=%d\n", getpgrp() == getpid() ? 1 : 0);
        const char* extra = std::getenv("PROBE_EXTRA");
        std::fprintf(file, "extra=%s\n", extra ? extra : "(none)");
        // The directory stream itself was one of them.
        std::fprintf(file, "inherited=%d\n", descriptors - 1);
        std::fclose(file);
    }
    if (std::getenv("PROBE_WAIT"))
        for (;;)
            pause();
    const char* code = std::getenv("PROBE_EXIT");
    return code ? std::atoi(code) : 0;
}
