#pragma once

#include "Prompter.h"

#include <cstdint>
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

inline std::string FakeLibrary(const char* name) {
    return std::string(FAKE_DIR) + "/" + name;
}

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

// Holds the fake library loaded, so that its state can be set before the
// binding loads it (the binding then finds the same module).
class HeldFake {
public:
    HeldFake() : m_handle(dlopen(FakeLibrary("fake_nyx.so").c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~HeldFake() {
        if (!m_handle)
            return;
        SetInitResult(1); // the module may stay mapped for the next test
        dlclose(m_handle);
    }
    HeldFake(const HeldFake&) = delete;
    HeldFake& operator=(const HeldFake&) = delete;
    // What the fake's nyx_InitHardware answers.
    void SetInitResult(int32_t result) {
        if (auto f = reinterpret_cast<void (*)(int32_t)>(dlsym(m_handle, "fake_SetInitResult")))
            f(result);
    }
    // The archive the fake was last given.
    void* Archive() {
        auto f = reinterpret_cast<void* (*)()>(dlsym(m_handle, "fake_Archive"));
        return f ? f() : nullptr;
    }

private:
    void* m_handle;
};
