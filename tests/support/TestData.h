#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// tests/data in the source tree (set by the build for every test).
std::filesystem::path TestDataDir();
// The build's bin/ folder (programs and their shared libraries).
std::filesystem::path BinDir();
// The generated demo data (build/demo).
std::filesystem::path DemoDir();

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file);
std::string ReadText(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);
void WriteText(const std::filesystem::path& file, const std::string& text);

} // namespace testsupport
