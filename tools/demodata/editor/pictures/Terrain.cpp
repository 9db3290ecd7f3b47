#include "Terrain.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr int kMapWidth = 2400, kMapHeight = 1800;

double Hash(int x, int y, unsigned seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double(h ^ (h >> 16)) / 4294967296.0;
}

double Fractal(double x, double y, unsigned seed) {
    double sum = 0, amplitude = 0.5, frequency = 1.0 / 220.0;
    for (int octave = 0; octave < 5; ++octave) {
        sum += amplitude * Noise(x * frequency, y * frequency, seed + octave);
        amplitude *= 0.5;
        frequency *= 2.0;
    }
    return sum; // about 0 .. 0.97
}

void Direction(int sea, double& dx, double& dy) {
    double angle = sea * M_PI / 4.0;
    dx = std::sin(angle);
    dy = -std::cos(angle);
}

} // namespace

double Noise(double x, double y, unsigned seed) {
    int xi = int(std::floor(x)), yi = int(std::floor(y));
    double fx = x - xi, fy = y - yi;
    double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    double a = Hash(xi, yi, seed), b = Hash(xi + 1, yi, seed);
    double c = Hash(xi, yi + 1, seed), d = Hash(xi + 1, yi + 1, seed);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

// Height above sea level: rolling noise, raised in a wide bump behind each
// town (away from its sea) and lowered in front of it, so every town sits
// on a coast that faces the right way.
Canvas MakeSeaMap(const std::vector<TownSite>& towns) {
    std::vector<double> height(size_t(kMapWidth) * kMapHeight);
    for (int y = 0; y < kMapHeight; ++y)
        for (int x = 0; x < kMapWidth; ++x)
            height[size_t(y) * kMapWidth + x] = Fractal(x, y, 7) - 0.62;
    for (const TownSite& town : towns) {
        double dx, dy;
        Direction(town.seaDirection, dx, dy);
        double cx = town.x + 13, cy = town.y + 13;
        double landX = cx - dx * 90, landY = cy - dy * 90;
        double seaX = cx + dx * 80, seaY = cy + dy * 80;
        for (int y = std::max(0, int(cy) - 260); y < std::min(kMapHeight, int(cy) + 260); ++y)
            for (int x = std::max(0, int(cx) - 260); x < std::min(kMapWidth, int(cx) + 260); ++x) {
                double land = std::hypot(x - landX, y - landY) / 110.0;
                double sea = std::hypot(x - seaX, y - seaY) / 70.0;
                double& h = height[size_t(y) * kMapWidth + x];
                h += 0.55 * std::exp(-land * land) - 0.45 * std::exp(-sea * sea);
            }
    }
    Canvas map(kMapWidth, kMapHeight);
    const uint32_t deep = Rgb(18, 48, 92), shallow = Rgb(58, 120, 160), sand = Rgb(214, 196, 140);
    const uint32_t meadow = Rgb(92, 132, 64), forest = Rgb(52, 88, 44), hill = Rgb(128, 112, 84);
    for (int y = 0; y < kMapHeight; ++y)
        for (int x = 0; x < kMapWidth; ++x) {
            double h = height[size_t(y) * kMapWidth + x];
            double grain = Noise(x / 3.0, y / 3.0, 99) * 0.06 - 0.03;
            uint32_t colour;
            if (h < 0)
                colour = Mix(shallow, deep, -h * 4 + grain);
            else if (h < 0.025)
                colour = Mix(sand, meadow, h / 0.025 + grain);
            else if (h < 0.25)
                colour = Mix(meadow, forest, (h - 0.025) / 0.225 + grain * 4);
            else
                colour = Mix(forest, hill, (h - 0.25) * 3 + grain * 4);
            map.at(x, y) = colour;
        }
    return map;
}
