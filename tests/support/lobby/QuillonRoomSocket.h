#pragma once

// Benchmarks and fuzz targets include the lobby's room socket by this name.
#include "net/QuillonRoomSocket.h"
