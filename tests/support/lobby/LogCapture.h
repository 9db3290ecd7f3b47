/*
 * Redirects the log to a temporary folder of the test's own and reads its lines back without time
 * stamps. Every query reads the file again, so it sees messages written after earlier calls.
 */
#pragma once

#include "TempDir.h"
#include "TestData.h"
#include "log/Log.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

// Points "log.txt" at a folder of the test's own and reads back the
// messages without their time stamps.
class LogCapture {
public:
    // m_dir is built before this body runs, so the folder exists when the log is pointed at it.
    LogCapture() { SetLogDirectory(m_dir.path()); }

    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        // No log written yet means no lines.
        if (!std::filesystem::exists(m_dir / "log.txt"))
            return lines;
        std::istringstream in(testsupport::ReadText(m_dir / "log.txt"));
        for (std::string line; std::getline(in, line);) {
            auto end = line.find("] ");
            // Everything up to the first "] " is dropped: "[stamp] joined" becomes "joined". A
            // line without "] " is kept whole.
            std::string text = end == std::string::npos ? line : line.substr(end + 2);
            // Removes the CR of CR LF line ends.
            if (!text.empty() && text.back() == '\r')
                text.pop_back();
            lines.push_back(text);
        }
        return lines;
    }
    bool Has(const std::string& line) const {
        auto lines = Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    int Count(const std::string& line) const {
        auto lines = Lines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    // Deletes the log file, so Lines() is empty until something new is logged.
    void Clear() const { DeleteLogFile(); }
    const testsupport::TempDir& Dir() const { return m_dir; }

private:
    testsupport::TempDir m_dir;
};
