#include "TownArt.h"

#include "Terrain.h"

#include <cmath>

namespace {

const uint32_t kClear = 0;
const uint32_t kMagenta = Rgb(255, 0, 255);

// One symbol: a round seal in the colour of the town's rank with houses on
// it, more houses for a higher rank; the highlighted look glows golden.
void DrawSymbol(Canvas& sheet, int left, int top, int rank, bool highlighted) {
    const uint32_t seal[3] = {Rgb(178, 44, 36), Rgb(44, 84, 168), Rgb(54, 120, 60)};
    uint32_t ring = highlighted ? Rgb(255, 214, 60) : Rgb(30, 24, 18);
    uint32_t face = highlighted ? Mix(seal[rank], Rgb(255, 255, 255), 0.35) : seal[rank];
    sheet.fillCircle(left + 13, top + 13, 12.5, ring);
    sheet.fillCircle(left + 13, top + 13, 10.5, face);
    uint32_t wall = Rgb(244, 234, 210), roof = Rgb(60, 36, 24);
    int houses = 3 - rank; // a Hansestadt shows three houses, a Hansefaktorei one
    for (int i = 0; i < houses; ++i) {
        int x = left + 13 - houses * 3 + i * 6, y = top + 10 + (i % 2);
        sheet.fillRect(x, y + 3, 5, 6, wall);
        for (int r = 0; r < 3; ++r)
            sheet.fillRect(x + r, y + 2 - r, 5 - 2 * r, 1, roof);
    }
}

} // namespace

Canvas MakeSymbolSheet() {
    Canvas sheet(52, 78, kClear);
    const int rowOfRank[3] = {26, 52, 0}; // Hansestadt, Hansekontor, Hansefaktorei
    for (int rank = 0; rank < 3; ++rank)
        for (int column = 0; column < 2; ++column)
            DrawSymbol(sheet, column * 26, rowOfRank[rank], rank, column == 1);
    return sheet;
}

Canvas MakeEmptySlotMarker() {
    Canvas marker(26, 26, kClear);
    for (int half = 0; half < 2; ++half) {
        double cy = half * 13 + 6.5;
        marker.fillCircle(13, cy, 6, Rgb(250, 250, 240, 220));
        marker.fillCircle(13, cy, 4, Rgb(60, 60, 60, 200));
        marker.fillCircle(13, cy, 2, Rgb(250, 250, 240, 230));
    }
    return marker;
}

// The icons leave room on their right: the map writes the count there,
// right-aligned to the icon's right edge.
Canvas MakeEffectiveIcon() {
    Canvas icon(30, 18, kMagenta);
    icon.fillCircle(9, 9, 8, Rgb(120, 80, 10));
    icon.fillCircle(9, 9, 6.5, Rgb(242, 196, 48));
    icon.fillRect(8, 5, 2, 8, Rgb(160, 110, 20));
    return icon;
}

Canvas MakeNormalIcon() {
    Canvas icon(30, 18, kMagenta);
    icon.fillRect(3, 2, 12, 14, Rgb(70, 44, 20));
    icon.fillRect(4, 3, 10, 12, Rgb(150, 100, 52));
    for (int y : {5, 12})
        icon.fillRect(3, y, 12, 1, Rgb(70, 70, 76));
    return icon;
}

// The view looks at the town from its sea: water at the bottom, the houses
// on the shore above it, with the shore line tilted by the side the sea
// lies on so pictures of neighbouring orientations differ.
Canvas MakeTownPicture(int seaDirection, int variant) {
    const int width = 256, height = 160;
    Canvas picture(width, height);
    double tilt = std::sin(seaDirection * M_PI / 4.0) * 18.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double shore =
                100 + tilt * (x - width / 2.0) / (width / 2.0) + Noise(x / 14.0, variant, 3) * 6;
            uint32_t colour;
            if (y < 60)
                colour = Mix(Rgb(120, 170, 220), Rgb(200, 224, 240), y / 60.0);
            else if (y < shore)
                colour = Mix(Rgb(96, 132, 70), Rgb(120, 150, 80), Noise(x / 9.0, y / 9.0, 5));
            else
                colour = Mix(Rgb(50, 110, 150), Rgb(20, 60, 110), (y - shore) / 60.0);
            picture.at(x, y) = colour;
        }
    int houses = 7 + variant % 5;
    for (int i = 0; i < houses; ++i) {
        int x = 20 + i * (216 / houses) + int(Noise(i, variant, 11) * 8);
        int h = 16 + int(Noise(i, variant, 13) * 18);
        int base = 98 + int(tilt * (x - width / 2.0) / (width / 2.0));
        uint32_t wall = Mix(Rgb(230, 214, 180), Rgb(170, 90, 60), Noise(i, variant, 17));
        picture.fillRect(x, base - h, 16, h, wall);
        for (int r = 0; r < 8; ++r)
            picture.fillRect(x + r, base - h - 8 + r, 16 - 2 * r, 1, Rgb(150, 50, 40));
        picture.fillRect(x + 6, base - 7, 4, 7, Rgb(60, 40, 30));
    }
    int church = 30 + (variant * 37) % 180;
    int base = 98 + int(tilt * (church - width / 2.0) / (width / 2.0));
    picture.fillRect(church, base - 56, 10, 56, Rgb(150, 70, 50));
    for (int r = 0; r < 5; ++r)
        picture.fillRect(church + r, base - 72 + r * 3, 10 - 2 * r, 3, Rgb(60, 110, 90));
    // A cog at anchor.
    int ship = 40 + (variant * 53) % 170;
    picture.fillRect(ship, 128, 30, 6, Rgb(90, 60, 30));
    picture.fillRect(ship + 14, 104, 2, 24, Rgb(60, 40, 20));
    picture.fillRect(ship + 6, 106, 18, 14, Rgb(236, 230, 210));
    return picture;
}
