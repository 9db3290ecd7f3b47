#pragma once

#include "LogCapture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// A fixture whose log lines land in a folder of its own; messages() gives
// them without time stamps.
class LoggingTest : public ::testing::Test {
protected:
    std::vector<std::string> messages() const { return m_log.Lines(); }

    LogCapture m_log;
};
