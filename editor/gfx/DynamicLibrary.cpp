/*
 * Opens shared libraries with dlopen, resolving all symbols at once and keeping them local. Open
 * first tries the name as given, then the .so spelling of a .dll name. It returns an owning
 * wrapper whose destructor closes the handle.
 */
#include "DynamicLibrary.h"

#include <dlfcn.h>
#include <filesystem>

namespace {

std::string g_lastError;

void* OpenOne(const std::string& name) {
    std::filesystem::path path(name);
    // Only a bare file name is first looked for beside the running executable, which is found
    // through /proc/self/exe. A name with a directory goes straight to dlopen.
    if (!path.has_parent_path()) {
        std::error_code error;
        auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
        if (!error) {
            auto beside = exe.parent_path() / path;
            if (std::filesystem::exists(beside, error))
                if (void* handle = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL))
                    return handle;
        }
    }
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* text = dlerror();
        g_lastError = text ? text : "unknown error";
    }
    return handle;
}

bool EndsWithDll(const std::string& name) {
    if (name.size() < 4)
        return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".dll";
}

} // namespace

std::unique_ptr<DynamicLibrary> DynamicLibrary::Open(const std::string& fileName) {
    if (fileName.empty())
        return nullptr;
    void* handle = OpenOne(fileName);
    // The suffix test ignores case, so "render.DLL" is retried as "render.so".
    if (!handle && EndsWithDll(fileName))
        handle = OpenOne(fileName.substr(0, fileName.size() - 4) + ".so");
    if (!handle)
        return nullptr;
    return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(handle));
}

DynamicLibrary::~DynamicLibrary() {
    dlclose(m_handle);
}

void* DynamicLibrary::Symbol(const char* name) const {
    return dlsym(m_handle, name);
}

std::string DynamicLibrary::LastError() {
    return g_lastError;
}
