#pragma once

#include "Prompter.h"

#include <dlfcn.h>
#include <string>
#include <vector>

// Records message boxes instead of showing them.
class RecordingPrompter : public Prompter {
public:
    void Message(std::string_view text, std::string_view, Icon) override {
        messages.emplace_back(text);
    }
    bool AskYesNo(std::string_view text, std::string_view, Icon) override {
        messages.emplace_back(text);
        return true;
    }
    std::vector<std::string> messages;
};

inline std::string FakeLibrary(const char* name) { return std::string(FAKE_DIR) + "/" + name; }

// The call log of the fake library loaded by the binding (the same module:
// opening it again by path finds the loaded one).
inline std::vector<std::string> FakeCalls(const char* name = "fake_nyx.so") {
    void* handle = dlopen(FakeLibrary(name).c_str(), RTLD_NOW | RTLD_NOLOAD);
    std::vector<std::string> lines;
    if (!handle)
        return lines;
    auto log = reinterpret_cast<const char* (*)()>(dlsym(handle, "fake_Log"));
    std::string text = log ? log() : "";
    dlclose(handle);
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

inline void ClearFakeCalls(const char* name = "fake_nyx.so") {
    void* handle = dlopen(FakeLibrary(name).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return;
    if (auto clear = reinterpret_cast<void (*)()>(dlsym(handle, "fake_ClearLog")))
        clear();
    dlclose(handle);
}
