#pragma once

// The editor's binding to the graphics library: loading it by file name,
// the fixed table of its 191 entries, one forwarder per entry bearing the
// entry's name, and the text layer that the binding implements itself.
//
// Forwarders do not check that a library is loaded: they are called only
// between a successful start and unloading.

#include "NyxApi.h"

#include <cstddef>

class Prompter;

// Where the "Missing Dll Entry: %s" messages go (none: not shown).
void SetBindingPrompter(Prompter* prompter);

// Loads the library and resolves every entry; the module handle, or null on
// any failure (file not loadable, or names missing: then one message per
// missing name, in table order, and nothing stays loaded).
void* nyx_LoadDll(const char* fileName);
// Shuts the library down (nyx_ShotDown) and releases it; harmless when
// nothing is loaded.
void nyx_UnloadDll();
bool nyx_IsLoaded();

// The entry table, in its fixed order.
struct NyxEntryRecord {
    void** slot;
    char name[64];
};
constexpr std::size_t kNyxEntryCount = 191;
const NyxEntryRecord* NyxEntryTable();

// The text layer's code page (0 = the system's default) for nyx_DrawText,
// nyx_DrawText_Rect and nyx_StrLen.
void nyx_SetCodePage(unsigned codePage);
// Texts must be shorter than this many bytes.
constexpr std::size_t MAX_LEN_FOR_CONV = 32768;

#define NYX_DECLARE_FORWARDER(ret, name, params, args) ret name params;
NYX_ENTRIES(NYX_DECLARE_FORWARDER)
#undef NYX_DECLARE_FORWARDER
