/*
 * Gives each lobby config test its own temporary data folder. SetUp points the log there, and a
 * test can write input files and read back what was logged, without time stamps.
 */
#pragma once

#include "TempDir.h"
#include "TestData.h"
#include "log/Log.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

// A data folder of its own with the log written into it.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override { SetLogDirectory(m_dir.path()); }

    void write(const char* name, const std::string& text) {
        testsupport::WriteText(m_dir / name, text);
    }

    // The log's messages without their time stamps.
    std::vector<std::string> logMessages() const {
        std::vector<std::string> out;
        std::error_code error;
        // If no log file exists, nothing has been logged yet, so the result is an empty list.
        if (!std::filesystem::exists(m_dir / "log.txt", error))
            return out;
        std::istringstream in(testsupport::ReadText(m_dir / "log.txt"));
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // Cuts each line after the first "] ", which ends the stamp; a line without one is
            // kept whole.
            auto start = line.find("] ");
            out.push_back(start == std::string::npos ? line : line.substr(start + 2));
        }
        return out;
    }

    testsupport::TempDir m_dir;
};
