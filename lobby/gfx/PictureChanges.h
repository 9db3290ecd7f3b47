#pragma once

#include "gfx/PageRect.h"

#include <vector>

class CNUVImage;

// Rows per band of PictureChanges.
inline constexpr int kChangeBandRows = 32;

// Where `to` looks different from `from` when it is put in its place (the
// automatic mode of PutImage), in picture coordinates: for each band of
// kChangeBandRows rows the columns from the first to the last differing
// pixel, so an animation redraws and presents what moved rather than its
// whole picture. Pictures that cannot be compared pixel by pixel (other
// sizes, formats or transparency) differ everywhere.
std::vector<PageRect> PictureChanges(const CNUVImage& from, const CNUVImage& to);
