// A stand-in graphics library for the binding's tests: every entry exists
// and answers 0 / null, and every call is written to a log that the tests
// read. FakeNyxRecording.cpp replaces the entries whose answers matter.
#include "FakeNyx.h"
#include "NyxApi.h"

#include <string>

namespace {
std::string g_log;
}

extern "C" __attribute__((visibility("default"))) const char* fake_Log() {
    return g_log.c_str();
}
extern "C" __attribute__((visibility("default"))) void fake_ClearLog() {
    g_log.clear();
}

void FakeLog(const std::string& line) {
    g_log += line + "\n";
}

#define FAKE_GENERIC(ret, name, params, args)                                                      \
    extern "C" __attribute__((weak, visibility("default"))) ret name params {                      \
        FakeLog(#name);                                                                            \
        using Result = ret;                                                                        \
        return Result{};                                                                           \
    }
NYX_ENTRIES(FAKE_GENERIC)
