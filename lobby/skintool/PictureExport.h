#pragma once

#include "PngWriter.h"

class CNUVImage;
class CNUVWinGPage;

// A picture's pixels as the eye should see them: 5-bit channels widened as
// c << 3 | c >> 2, 6-bit ones as c << 2 | c >> 4; pixels that a
// transparency run list leaves out are fully transparent.
RgbaPicture exportPicture(const CNUVImage& picture);
// The drawing page's pixels, opaque.
RgbaPicture exportPage(const CNUVWinGPage& page);
