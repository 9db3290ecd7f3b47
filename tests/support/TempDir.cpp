/*
 * Creates and removes a per-test temporary folder, and switches the working directory for a scope,
 * restoring it afterwards.
 */
#include "TempDir.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace testsupport {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tx-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place and creates the folder; without one there is
    // nothing to work in, so the process aborts.
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code form keeps the destructor from throwing.
    std::filesystem::remove_all(m_path, ignored);
}

ScopedCurrentDir::ScopedCurrentDir(const std::filesystem::path& dir)
    : m_previous(std::filesystem::current_path()) {
    // Throws if the folder cannot be entered; m_previous is already saved.
    std::filesystem::current_path(dir);
}

ScopedCurrentDir::~ScopedCurrentDir() {
    std::error_code ignored;
    std::filesystem::current_path(m_previous, ignored);
}

} // namespace testsupport
