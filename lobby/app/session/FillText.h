#pragma once

#include <initializer_list>
#include <string>

// Fills the "%s" and "%d" places of a text from the texts file with the
// given values in order ("%%" is one percent sign). Only these places are
// filled, so a texts file with other directives, or too few values, can
// never make the lobby read memory that is not there: a place without a
// value stays empty, any other directive stays as written.
std::string FillText(const std::string& text, std::initializer_list<std::string> values);
