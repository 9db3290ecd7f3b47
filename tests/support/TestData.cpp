/*
 * Reads the test folders from environment variables and offers whole-file binary reading and
 * writing.
 */
#include "TestData.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace testsupport {
namespace {

std::filesystem::path FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable gives an empty path, not an error.
    return value ? std::filesystem::path(value) : std::filesystem::path();
}

} // namespace

std::filesystem::path TestDataDir() {
    return FromEnvironment("TX_TEST_DATA");
}
std::filesystem::path BinDir() {
    return FromEnvironment("TX_BIN_DIR");
}
std::filesystem::path DemoDir() {
    return FromEnvironment("TX_DEMO_DIR");
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
    // If the file cannot be opened, the stream yields no characters and the result is empty.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    // The ofstream truncates an existing file, so the file ends up holding exactly these bytes.
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
    // Binary mode writes the text as it is, without any newline translation.
    std::ofstream out(file, std::ios::binary);
    out << text;
}

} // namespace testsupport
