#pragma once

#include "TempDir.h"
#include "TestData.h"
#include "log/Log.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace gfxtest {

// A fixture whose log lines land in a folder of its own; messages() gives
// them without time stamps.
class LogCapture : public ::testing::Test {
protected:
    void SetUp() override { SetLogDirectory(m_dir.path()); }

    std::vector<std::string> messages() const {
        std::vector<std::string> lines;
        if (!std::filesystem::exists(m_dir / "log.txt"))
            return lines;
        std::istringstream in(testsupport::ReadText(m_dir / "log.txt"));
        for (std::string line; std::getline(in, line);) {
            std::string text = line.substr(line.find("] ") + 2);
            if (!text.empty() && text.back() == '\r')
                text.pop_back();
            lines.push_back(text);
        }
        return lines;
    }

    testsupport::TempDir m_dir;
};

} // namespace gfxtest
