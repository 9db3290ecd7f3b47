/*
 * Splits fed bytes at each newline and keeps an unfinished line in m_partial between calls. After
 * one overflow the reader stays broken for good.
 */
#include "LineReader.h"

bool LineReader::Feed(std::string_view bytes, std::vector<std::string>& lines) {
    while (!m_broken && !bytes.empty()) {
        const auto end = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, end);
        // The extra byte lets a line end with a carriage return that is dropped at the newline:
        // with bound 4, "abcd" plus CR still fits.
        if (m_partial.size() + piece.size() > m_maxLine + 1) {
            m_broken = true;
            break;
        }
        m_partial.append(piece);
        if (end == std::string_view::npos)
            break;
        bytes.remove_prefix(end + 1);
        if (!m_partial.empty() && m_partial.back() == '\r')
            m_partial.pop_back();
        if (m_partial.size() > m_maxLine) {
            m_broken = true;
            break;
        }
        lines.push_back(std::move(m_partial));
        m_partial.clear();
    }
    return !m_broken;
}
