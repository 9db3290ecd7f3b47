#pragma once

#include "PictureFiles.h"

#include <string>
#include <vector>

struct Point {
    double x = 0, y = 0;
};
using Polygon = std::vector<Point>;

// Reads the land polygons, one per line: "name: x,y x,y ...".
std::vector<Polygon> ReadCoast(const std::string& file);

// The 2400 × 1800 sea map: land inside the polygons with a ragged coast,
// beaches, meadows and woods inland, and the sea growing darker away from
// the shore.
Canvas MakeSeaMap(const std::vector<Polygon>& land);

// Smooth deterministic noise in [0, 1).
double Noise(double x, double y, unsigned seed);
