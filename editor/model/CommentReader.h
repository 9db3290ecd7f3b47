#pragma once

#include "ByteReader.h"
#include "MapState.h"

// The map comment as both map files store it after their comment marker: a
// 16-bit length, then that many bytes (the text with its terminating zero).
// The map keeps at most kCommentSize - 1 characters of it. Fails when the
// buffer ends before the bytes do.
bool ReadComment(ByteReader& in, MapState& map);
