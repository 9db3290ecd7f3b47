#pragma once

#include <memory>
#include <string>

// A shared library loaded at run time. A name without a directory is looked
// for in the executable's own directory first, then by the system's search;
// a name ending in ".dll" that is not found is tried again with ".so", so
// the game's library names find our own libraries.
class DynamicLibrary {
public:
    static std::unique_ptr<DynamicLibrary> Open(const std::string& fileName);
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // The address of an exported name, or null.
    void* Symbol(const char* name) const;
    // The system's description of the last failure to open.
    static std::string LastError();

private:
    explicit DynamicLibrary(void* handle) : m_handle(handle) {}
    void* m_handle;
};
