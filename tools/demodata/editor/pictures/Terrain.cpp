/*
 * Renders the sea map. The polygons from ReadCoast are filled into a land mask, and the mask gives
 * each pixel a distance to the coast. MakeSeaMap then colours every pixel from its side of the
 * coast, that distance and layers of hashed value noise. Hash, Noise and Fractal depend only on
 * position and seed, so one coast file gives the same picture on every run.
 */
#include "Terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>

namespace {

constexpr int kMapWidth = 2400, kMapHeight = 1800;

double Hash(int x, int y, unsigned seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double(h ^ (h >> 16)) / 4294967296.0;
}

double Fractal(double x, double y, unsigned seed, double scale) {
    double sum = 0, amplitude = 0.5, frequency = 1.0 / scale;
    for (int octave = 0; octave < 4; ++octave) {
        sum += amplitude * Noise(x * frequency, y * frequency, seed + octave);
        amplitude *= 0.5;
        frequency *= 2.0;
    }
    // Four octaves, each at twice the frequency and half the weight of the one before. The weights
    // sum to 0.5 + 0.25 + 0.125 + 0.0625 = 0.9375, so dividing by that keeps the result in [0, 1).
    return sum / 0.9375;
}

// Even-odd fill of the polygons, one scan line at a time.
std::vector<uint8_t> LandMask(const std::vector<Polygon>& land) {
    std::vector<uint8_t> mask(size_t(kMapWidth) * kMapHeight, 0);
    for (int y = 0; y < kMapHeight; ++y) {
        double sy = y + 0.5;
        for (const Polygon& polygon : land) {
            std::vector<double> crossings;
            for (size_t i = 0; i < polygon.size(); ++i) {
                Point a = polygon[i], b = polygon[(i + 1) % polygon.size()];
                // The half-open test counts an edge only when the scan line passes between its
                // ends. Horizontal edges, which would divide by zero, never count, and a shared
                // vertex counts once.
                if ((a.y <= sy) != (b.y <= sy))
                    crossings.push_back(a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y));
            }
            std::sort(crossings.begin(), crossings.end());
            for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
                // Pixel x is filled when its centre x + 0.5 lies in [c0, c1). Crossings 10.2 and
                // 20.7 give from = ceil(9.7) = 10 and to = ceil(20.2) = 21, so pixels 10 to 20 are
                // filled.
                int from = std::max(0, int(std::ceil(crossings[i] - 0.5)));
                int to = std::min(kMapWidth, int(std::ceil(crossings[i + 1] - 0.5)));
                for (int x = from; x < to; ++x)
                    mask[size_t(y) * kMapWidth + x] ^= 1;
            }
        }
    }
    return mask;
}

// Distance in pixels (chamfer 3-4, divided by 3) to the nearest pixel whose
// mask differs, for shading the shore on both sides.
std::vector<float> CoastDistance(const std::vector<uint8_t>& mask) {
    const float far = 1e9f;
    std::vector<float> d(mask.size(), far);
    auto at = [&](int x, int y) -> float& { return d[size_t(y) * kMapWidth + x]; };
    auto m = [&](int x, int y) { return mask[size_t(y) * kMapWidth + x]; };
    // Seeds are pixels with a 4-neighbour on the other side, so the land pixel and the sea pixel
    // at each coast both start at 0.
    for (int y = 0; y < kMapHeight; ++y)
        for (int x = 0; x < kMapWidth; ++x)
            if ((x > 0 && m(x - 1, y) != m(x, y)) || (y > 0 && m(x, y - 1) != m(x, y)) ||
                (x + 1 < kMapWidth && m(x + 1, y) != m(x, y)) ||
                (y + 1 < kMapHeight && m(x, y + 1) != m(x, y)))
                at(x, y) = 0;
    // Two raster passes spread the seeds. The forward pass reads left, up-left, up and up-right;
    // the backward pass reads the mirrored four. A straight step costs 3 and a diagonal step 4.
    for (int y = 0; y < kMapHeight; ++y)
        for (int x = 0; x < kMapWidth; ++x) {
            float& v = at(x, y);
            if (x > 0)
                v = std::min(v, at(x - 1, y) + 3);
            if (y > 0) {
                v = std::min(v, at(x, y - 1) + 3);
                if (x > 0)
                    v = std::min(v, at(x - 1, y - 1) + 4);
                if (x + 1 < kMapWidth)
                    v = std::min(v, at(x + 1, y - 1) + 4);
            }
        }
    for (int y = kMapHeight - 1; y >= 0; --y)
        for (int x = kMapWidth - 1; x >= 0; --x) {
            float& v = at(x, y);
            if (x + 1 < kMapWidth)
                v = std::min(v, at(x + 1, y) + 3);
            if (y + 1 < kMapHeight) {
                v = std::min(v, at(x, y + 1) + 3);
                if (x + 1 < kMapWidth)
                    v = std::min(v, at(x + 1, y + 1) + 4);
                if (x > 0)
                    v = std::min(v, at(x - 1, y + 1) + 4);
            }
        }
    // Divides by 3 to give pixels: two straight steps cost 6, which is 2, and one diagonal step 4,
    // which is 1.33. With no seeds, as for an empty mask, every value stays 1e9 / 3.
    for (float& v : d)
        v /= 3;
    return d;
}

} // namespace

double Noise(double x, double y, unsigned seed) {
    int xi = int(std::floor(x)), yi = int(std::floor(y));
    double fx = x - xi, fy = y - yi;
    // Bilinear blend of the four corner hashes with smoothstep weights 3f² − 2f³. Their slope is
    // zero at the corners, so cells join without creases, and an average of values in [0, 1) stays
    // in [0, 1).
    double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    double a = Hash(xi, yi, seed), b = Hash(xi + 1, yi, seed);
    double c = Hash(xi, yi + 1, seed), d = Hash(xi + 1, yi + 1, seed);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

std::vector<Polygon> ReadCoast(const std::string& file) {
    std::vector<Polygon> land;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        auto colon = line.find(':');
        if (line.empty() || line[0] == '#' || colon == std::string::npos)
            continue;
        std::istringstream points(line.substr(colon + 1));
        Polygon polygon;
        std::string pair;
        while (points >> pair) {
            auto comma = pair.find(',');
            if (comma != std::string::npos)
                polygon.push_back(
                    {std::stod(pair.substr(0, comma)), std::stod(pair.substr(comma + 1))});
        }
        // Fewer than three points cannot enclose land. An unreadable file yields no polygons, so
        // the whole map is sea.
        if (polygon.size() >= 3)
            land.push_back(polygon);
    }
    return land;
}

Canvas MakeSeaMap(const std::vector<Polygon>& land) {
    std::vector<uint8_t> mask = LandMask(land);
    std::vector<float> distance = CoastDistance(mask);
    Canvas map(kMapWidth, kMapHeight);
    const uint32_t deep = Rgb(16, 44, 88), shallow = Rgb(64, 128, 164), surf = Rgb(150, 196, 206);
    const uint32_t sand = Rgb(216, 198, 142), meadow = Rgb(98, 138, 66);
    const uint32_t forest = Rgb(50, 86, 44), hill = Rgb(132, 116, 88);
    for (int y = 0; y < kMapHeight; ++y)
        for (int x = 0; x < kMapWidth; ++x) {
            size_t i = size_t(y) * kMapWidth + x;
            // A little noise on the distance makes the coast ragged.
            double wobble = (Fractal(x, y, 11, 40) - 0.5) * 10;
            // The wobble lies in [−5, 5). Land pixels whose d drops below 0 are drawn as water,
            // while sea pixels stay water whatever d is, so the noise only eats into the land.
            double d = distance[i] + (mask[i] ? wobble : -wobble);
            double grain = Noise(x / 2.5, y / 2.5, 99) * 0.08 - 0.04;
            uint32_t colour;
            if (!mask[i] || d < 0) {
                // Water within 3 pixels of the coast is surf. Beyond that, depth 103 gives t = 0.5
                // before noise, and since Mix clamps t, water past about 200 pixels is fully deep.
                double depth = std::fabs(d);
                colour =
                    depth < 3
                        ? surf
                        : Mix(shallow, deep,
                              (depth - 3) / 200 + grain + (Fractal(x, y, 31, 300) - 0.5) * 0.5);
            } else if (d < 4) {
                colour = Mix(sand, meadow, d / 4 + grain);
            } else {
                double relief = Fractal(x, y, 23, 160);
                // relief 0.25 maps to t = 0 (meadow) and 0.875 to t = 1 (forest). Hill colour is
                // added only where relief exceeds 0.68 more than 60 pixels inland, reaching full
                // strength at 0.88.
                colour = Mix(meadow, forest, relief * 1.6 - 0.4 + grain * 3);
                if (relief > 0.68 && d > 60)
                    colour = Mix(colour, hill, (relief - 0.68) * 5);
            }
            map.at(x, y) = colour;
        }
    return map;
}
