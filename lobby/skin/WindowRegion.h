#pragma once

#include <cstdint>
#include <map>
#include <vector>

class CNUVImage;

// The window's shape: per row, sorted and disjoint spans of pixels
// [left, right). Built from pictures and combined like platform regions.
class WindowRegion {
public:
    struct Rect {
        int left, top, right, bottom; // right and bottom exclusive
        bool operator==(const Rect&) const = default;
    };

    // Every maximal run of pixels that differ from `key`, one pixel high,
    // moved by (x, y).
    static WindowRegion fromPicture(const CNUVImage& picture, std::uint32_t key, int x = 0,
                                    int y = 0);

    // right and bottom exclusive.
    void unite(const WindowRegion& other);
    void xorRect(const Rect& rect);

    bool contains(int x, int y) const;
    bool empty() const { return m_rows.empty(); }
    // Rectangles that together make the region: runs of rows with the same
    // spans merged into one.
    std::vector<Rect> rects() const;

private:
    using Spans = std::vector<std::pair<int, int>>;
    enum class Op { Union, Xor };
    static Spans combine(const Spans& a, const Spans& b, Op op);
    void setRow(int row, Spans spans);

    std::map<int, Spans> m_rows;
};
