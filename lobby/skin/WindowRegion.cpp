/*
 * Stores a window shape as sorted, disjoint half-open spans per row, and only rows that hold
 * pixels are kept. fromPicture builds a shape from a picture's non-key pixels. unite and xorRect
 * merge spans row by row through one edge sweep, and rects turns the rows back into rectangles.
 */
#include "skin/WindowRegion.h"

#include "gfx/CNUVImage.h"

#include <algorithm>

WindowRegion WindowRegion::fromPicture(const CNUVImage& picture, std::uint32_t key, int x, int y) {
    WindowRegion region;
    if (!picture.GetData())
        return region;
    for (int row = 0; row < picture.GetHeight(); ++row) {
        Spans spans;
        int start = -1;
        // The extra step at column == width acts as a sentinel, closing a span that runs to the
        // picture's right edge.
        for (int column = 0; column <= picture.GetWidth(); ++column) {
            bool inside = column < picture.GetWidth() && picture.GetPixel(column, row) != key;
            if (inside && start < 0)
                start = column;
            else if (!inside && start >= 0) {
                spans.emplace_back(x + start, x + column);
                start = -1;
            }
        }
        // setRow drops rows without spans, so an all-key row adds nothing.
        region.setRow(y + row, std::move(spans));
    }
    return region;
}

WindowRegion::Spans WindowRegion::combine(const Spans& a, const Spans& b, Op op) {
    // Sweep over all edges, counting how many of the two sets cover a point.
    std::vector<std::pair<int, int>> edges;
    for (const auto& [l, r] : a) {
        edges.emplace_back(l, 1);
        edges.emplace_back(r, -1);
    }
    for (const auto& [l, r] : b) {
        edges.emplace_back(l, 1);
        edges.emplace_back(r, -1);
    }
    // All edges at one position are applied together below, so their order within a position does
    // not matter.
    std::sort(edges.begin(), edges.end());
    Spans out;
    int depth = 0;
    for (std::size_t i = 0; i < edges.size();) {
        int at = edges[i].first;
        // Union counts a point covered by either set; Xor counts one covered by exactly one.
        // Abutting spans [0,5) and [5,8) unite into [0,8), and [0,10) xor [3,5) gives [0,3) and
        // [5,10).
        bool wasIn = op == Op::Union ? depth > 0 : depth == 1;
        while (i < edges.size() && edges[i].first == at)
            depth += edges[i++].second;
        bool isIn = op == Op::Union ? depth > 0 : depth == 1;
        if (!wasIn && isIn)
            out.emplace_back(at, at);
        else if (wasIn && !isIn)
            out.back().second = at;
    }
    return out;
}

// Erasing empty rows keeps empty() true exactly when the region holds no pixel.
void WindowRegion::setRow(int row, Spans spans) {
    if (spans.empty())
        m_rows.erase(row);
    else
        m_rows[row] = std::move(spans);
}

void WindowRegion::unite(const WindowRegion& other) {
    // Rows found only in this region stay as they are; rows found only in other are copied.
    for (const auto& [row, spans] : other.m_rows) {
        auto it = m_rows.find(row);
        setRow(row, it == m_rows.end() ? spans : combine(it->second, spans, Op::Union));
    }
}

void WindowRegion::xorRect(const Rect& rect) {
    if (rect.left >= rect.right)
        return;
    Spans span{{rect.left, rect.right}};
    // Rows run from top up to bottom - 1; xor with a row that holds no spans just adds the
    // rectangle's span.
    for (int row = rect.top; row < rect.bottom; ++row) {
        auto it = m_rows.find(row);
        setRow(row, it == m_rows.end() ? span : combine(it->second, span, Op::Xor));
    }
}

bool WindowRegion::contains(int x, int y) const {
    auto it = m_rows.find(y);
    if (it == m_rows.end())
        return false;
    for (const auto& [l, r] : it->second)
        if (x >= l && x < r)
            return true;
    return false;
}

std::vector<WindowRegion::Rect> WindowRegion::rects() const {
    std::vector<Rect> out;
    const Spans* previous = nullptr;
    int previousRow = 0;
    std::size_t firstOfRow = 0;
    for (const auto& [row, spans] : m_rows) {
        // Only adjacent rows with identical spans extend the previous rectangles: rows 3 and 4
        // both holding [0,10) give the single rectangle {0, 3, 10, 5}.
        if (previous && row == previousRow + 1 && *previous == spans) {
            for (std::size_t i = firstOfRow; i < out.size(); ++i)
                out[i].bottom = row + 1;
        } else {
            firstOfRow = out.size();
            for (const auto& [l, r] : spans)
                out.push_back({l, row, r, row + 1});
        }
        previous = &spans;
        previousRow = row;
    }
    return out;
}
