#pragma once

#include "PictureFiles.h"

#include <vector>

// Where a town stands and on which side its sea lies (0 = north, counted
// clockwise in steps of 45 degrees).
struct TownSite {
    int x = 0, y = 0;
    int seaDirection = 0;
};

// The 2400 × 1800 sea map: open sea, shallows, beaches and land, with land
// under every town and the sea on the side each town faces.
Canvas MakeSeaMap(const std::vector<TownSite>& towns);

// Smooth deterministic noise in [0, 1).
double Noise(double x, double y, unsigned seed);
