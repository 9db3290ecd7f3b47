/*
 * Holds the process's current archive in one file-local global that the setter swaps and returns.
 */
#include "CurrentArchive.h"

namespace {
ArcContainer g_current = nullptr;
}

ArcContainer GetCurrentArchive() {
    return g_current;
}

ArcContainer SetCurrentArchive(ArcContainer container) {
    ArcContainer previous = g_current;
    g_current = container;
    return previous;
}
