#pragma once

// The drawing of the editor's map view and of the town picture view, free
// of any window system: the editor's views and the command line call them
// with the state they show.

#include "NyxApi.h"
#include "TownTables.h"

#include <vector>

class CTessaroDoc;

constexpr int kMapWidth = 2400;
constexpr int kMapHeight = 1800;
constexpr int kSymbolSize = 26;
constexpr int kNoSlot = 40;
constexpr int kNoPick = 255;

// The five pictures of the map view.
struct MapTextures {
    NyxTexture map = nullptr;
    NyxTexture symbols = nullptr;
    NyxTexture emptySlot = nullptr;
    NyxTexture effectiveIcon = nullptr;
    NyxTexture normalIcon = nullptr;
};

// Loads them through the library (from the current archive); a picture that
// cannot be loaded stays empty and is simply not drawn.
MapTextures LoadMapTextures();
void FreeMapTextures(MapTextures& textures);

struct MapViewState {
    int scrollX = 0, scrollY = 0;
    int hovered = kNoSlot; // 0..39, or 40 for none
    int picked = kNoPick;  // 0..39, or 255 for none
};

// One frame of the map view on `screen`, client size width × height: the
// map, the slots, the production counters and the names, then presented.
// Uses g_clFont 0 (counters) and 3 (names).
void DrawMapFrame(NyxScreen screen, int width, int height, const CTessaroDoc& doc,
                  const TownRecords& towns, const MapTextures& textures, const MapViewState& view);

// The town pictures of the picture list ("iso/towns/%d.aim", flags 0); a
// picture without an image has no texture.
std::vector<NyxTexture> LoadTownPictureTextures(const TownPictureList& pictures);
// One of them ("iso/towns/<index>.aim"); none for an index without a picture.
NyxTexture LoadTownPictureTexture(const TownPictureList& pictures, int index);
void FreeTownPictureTextures(std::vector<NyxTexture>& textures);

// One frame of the picture view: the picture stretched over the window
// rectangle (windowWidth × windowHeight), drawn on a client area of
// width × height.
void DrawTownPictureFrame(NyxScreen screen, int width, int height, int windowWidth,
                          int windowHeight, NyxTexture picture);
