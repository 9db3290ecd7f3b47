#pragma once

#include "Archiver.h"

// The process's current 2D archive: the game archive container that data
// files are read from when they are not on disk. None (null) at start. The
// holder does not own the container; whoever opened it releases it after
// making another archive current.
ArcContainer GetCurrentArchive();
// Makes `container` (or none) current; answers the archive current before.
ArcContainer SetCurrentArchive(ArcContainer container);
