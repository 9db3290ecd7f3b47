/*
 * Binds the graphics library's entries by name. One X-macro list generates the function-pointer
 * slots, the name table that points at them, and the forwarders that call through them.
 * nyx_LoadDll fills every slot from the opened library and nyx_UnloadDll empties them again, so
 * forwarders are usable only in between.
 */
#include "NyxBinding.h"

#include "DynamicLibrary.h"
#include "Nyx2D.h"
#include "Prompter.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// One function-pointer slot per entry, filled by resolution.
struct Slots {
#define NYX_SLOT(ret, name, params, args) ret(*name) params = nullptr;
    NYX_ENTRIES(NYX_SLOT)
#undef NYX_SLOT
};
Slots g_slots;

constexpr NyxEntryRecord MakeRecord(void** slot, const char* name) {
    NyxEntryRecord record{slot, {}};
    // At most 63 characters are copied into the zero-filled array, so every name stays terminated.
    for (std::size_t i = 0; name[i] && i < sizeof record.name - 1; ++i)
        record.name[i] = name[i];
    return record;
}

const NyxEntryRecord g_table[] = {
#define NYX_RECORD(ret, name, params, args)                                                        \
    MakeRecord(reinterpret_cast<void**>(&g_slots.name), #name),
    NYX_ENTRIES(NYX_RECORD)
#undef NYX_RECORD
};
// The table must list exactly as many entries as kNyxEntryCount promises.
static_assert(sizeof g_table / sizeof g_table[0] == kNyxEntryCount);

Prompter* g_prompter = nullptr;
// The current load attempt, and the library once every entry resolved.
std::unique_ptr<DynamicLibrary> g_attempt;
bool g_loaded = false;

void ClearSlots() {
    for (const auto& record : g_table)
        *record.slot = nullptr;
}

} // namespace

void SetBindingPrompter(Prompter* prompter) {
    g_prompter = prompter;
}

const NyxEntryRecord* NyxEntryTable() {
    return g_table;
}

bool nyx_IsLoaded() {
    return g_loaded;
}

void* nyx_LoadDll(const char* fileName) {
    if (g_attempt) { // callers unload first; a stale attempt is dropped
        Nyx2DAssert("nyx_LoadDll while a library is loaded");
        nyx_UnloadDll();
    }
    g_attempt = DynamicLibrary::Open(fileName ? fileName : "");
    if (!g_attempt)
        return nullptr;
    bool missing = false;
    // Every entry is looked up even after one is missing, so each missing name gets its own
    // message before the library is dropped.
    for (const auto& record : g_table) {
        *record.slot = g_attempt->Symbol(record.name);
        if (*record.slot)
            continue;
        missing = true;
        char text[128];
        std::snprintf(text, sizeof text, "Missing Dll Entry: %s", record.name);
        if (g_prompter)
            g_prompter->Message(text, "", Prompter::Icon::Error);
    }
    if (missing) {
        nyx_UnloadDll();
        return nullptr;
    }
    g_loaded = true;
    return g_attempt.get();
}

void nyx_UnloadDll() {
    // nyx_ShotDown is called only for a library whose entries all resolved; a failed attempt is
    // just closed.
    if (g_loaded) {
        if (g_slots.nyx_ShotDown)
            g_slots.nyx_ShotDown();
        g_loaded = false;
    }
    g_attempt.reset();
    // The slots are nulled after the library is released, so none points into unloaded code.
    ClearSlots();
}

// Every entry but the five of the text layer passes its arguments on
// unchanged and returns the entry's result.
#define NYX_FORWARD(ret, name, params, args)                                                       \
    ret name params {                                                                              \
        return g_slots.name args;                                                                  \
    }
// The second half of the split expands to nothing, so those entries get their bodies from
// NyxTextLayer.cpp.
#define NYX_LOCAL(ret, name, params, args)
NYX_ENTRIES_SPLIT(NYX_FORWARD, NYX_LOCAL)
#undef NYX_FORWARD
#undef NYX_LOCAL
