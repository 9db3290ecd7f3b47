#pragma once

#include "gfx/CNUVImage.h"

#include <memory>
#include <string>

// Loads a skin picture "folder/fileName", choosing the loader by the
// extension (".bmp", ".gif", ".jpg", any case; anything else: nothing).
// Backslashes in the file name separate folders; a file whose name differs
// only in case is found too. GIF pictures come back in format 15, with the
// transparent index as key colour and a run list when the file declares
// one; JPEG pictures in format 15; BMP pictures in the file's format (an
// 8-bit BMP is converted to format 15 through its own colour table).
std::unique_ptr<CNUVImage> loadPicture(const std::string& folder, const std::string& fileName);
