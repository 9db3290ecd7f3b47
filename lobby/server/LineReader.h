#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Cuts a byte stream into lines ("\n", a "\r" before it dropped) of a
// bounded length, for the operator's command socket.
class LineReader {
public:
    explicit LineReader(std::size_t maxLine) : m_maxLine(maxLine) {}

    // Adds bytes; each complete line goes to `lines`. False once a line is
    // longer than the bound: nothing more is taken from the stream.
    bool Feed(std::string_view bytes, std::vector<std::string>& lines);

private:
    std::size_t m_maxLine;
    std::string m_partial;
    bool m_broken = false;
};
