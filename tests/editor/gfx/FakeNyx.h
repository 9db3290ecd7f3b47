/*
 * Declares the one logging hook shared by the fake library's two source files.
 */
#pragma once

#include <string>

void FakeLog(const std::string& line);
