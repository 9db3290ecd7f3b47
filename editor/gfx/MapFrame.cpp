/*
 * Renders the map view and the town picture view through the graphics library's forwarders. Each
 * frame starts with BeginFrame, which clears the offscreen buffer and leaves it as the render
 * destination, and ends with EndFrame, which presents it. Everything between is drawn in call
 * order, so the map lies under the slot symbols, then the counters, then the names. The load and
 * free functions own the textures, and the draw functions only read them.
 */
#include "MapFrame.h"

#include "CNYXFont.h"
#include "CTessaroDoc.h"
#include "NyxBinding.h"

#include <cstdio>
#include <string>

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kNameColour = 0xFFFFE288u;
constexpr int kNormalIconOffset = 20;

// The symbol sheet's row of each town type; other types draw nothing.
int SymbolRow(std::uint8_t type) {
    switch (type) {
    // The rows are pixel offsets one symbol height apart: 0, 26 and 52, with kSymbolSize 26.
    case Hansestadt:
        return 26;
    case Hansekontor:
        return 52;
    case Hansefaktorei:
        return 0;
    default:
        return -1;
    }
}

NyxTextureInfo InfoOf(NyxTexture texture) {
    // A null texture yields zero size and a null source without asking the library.
    NyxTextureInfo info{0, 0, nullptr};
    if (texture)
        nyx_GetTextureInfo(texture, &info);
    return info;
}

void BeginFrame(NyxScreen screen, int width, int height) {
    nyx_SwitchActiveScreen(screen);
    nyx_SetScreenDimensions(0, 0, width, height, 0, 0);
    nyx_SetClipRect(0, 0, width, height);
    nyx_Set2dClippingMode(1);
    // The clear goes to the offscreen buffer, then the earlier destination is put back before the
    // constant colour is set. The offscreen buffer stays the destination for the whole frame until
    // EndFrame.
    NyxRenderTarget previous = nyx_SetRenderDest(NYX_TARGET_OFFSCREEN);
    nyx_ClearBuffer(1, kBlack, 0);
    nyx_SetRenderDest(previous);
    nyx_SetConstantColor(kWhite);
    nyx_SetRenderDest(NYX_TARGET_OFFSCREEN);
}

void EndFrame() {
    nyx_SetRenderDest(NYX_TARGET_NONE);
    nyx_OffscreenToFront(0);
}

void DrawSlots(const CTessaroDoc& doc, const TownRecords& towns, const MapTextures& textures,
               const MapViewState& view) {
    NyxTextureInfo marker = InfoOf(textures.emptySlot);
    NyxTexture symbols = InfoOf(textures.symbols).source;
    for (int slot = 0; slot < kMaxTowns; ++slot) {
        int x = towns[slot].symbolX - view.scrollX;
        int y = towns[slot].symbolY - view.scrollY;
        if (!doc.IsInSystem(slot)) {
            nyx_SetRenderSource(marker.source);
            // Only the lower half of the marker picture is drawn for a slot outside the system;
            // for a marker 40 pixels high, that is source rows 20 to 39.
            nyx_DrawBitmapRect(0, marker.height / 2, x, y, marker.width, marker.height / 2);
            continue;
        }
        int row = SymbolRow(doc.GetTownType(slot));
        if (row < 0)
            continue;
        // Hovering highlights a slot only while nothing is picked: hovered 3 with picked 7
        // highlights slot 7 alone, and hovered 3 with picked 255 highlights slot 3.
        bool highlighted = (slot == view.hovered && view.picked == kNoPick) || slot == view.picked;
        nyx_SetRenderSource(symbols);
        // A highlighted symbol comes from the sheet's second column, kSymbolSize pixels to the
        // right.
        nyx_DrawBitmapRect(highlighted ? kSymbolSize : 0, row, x, y, kSymbolSize, kSymbolSize);
    }
}

void DrawCount(int x, int y, int count) {
    char text[16];
    std::snprintf(text, sizeof text, "%i", count);
    nyx_DrawText(x, y, text);
}

void DrawCounters(const CTessaroDoc& doc, const TownRecords& towns, const MapTextures& textures,
                  const MapViewState& view) {
    NyxTextureInfo effective = InfoOf(textures.effectiveIcon);
    NyxTextureInfo normal = InfoOf(textures.normalIcon);
    nyx_SetFont(g_clFont[0].Face());
    // Mode 2 makes each number end at its x, which here is the icon's right edge.
    nyx_SetTextMode(2);
    for (int slot = 0; slot < kMaxTowns; ++slot) {
        if (!doc.IsInSystem(slot))
            continue;
        int x = towns[slot].eventX - view.scrollX;
        int y = towns[slot].eventY - view.scrollY;
        nyx_SetRenderSource(effective.source);
        nyx_DrawBitmapRect(0, 0, x, y, effective.width, effective.height);
        DrawCount(x + effective.width, y, doc.GetEffectiveCount(slot));
        nyx_SetRenderSource(normal.source);
        // The normal-production icon and its count sit kNormalIconOffset (20) pixels below the
        // effective ones.
        nyx_DrawBitmapRect(0, 0, x, y + kNormalIconOffset, normal.width, normal.height);
        DrawCount(x + normal.width, y + kNormalIconOffset, doc.GetNormalCount(slot));
    }
}

// Every slot sets the alignment (an unknown character keeps the previous
// one), but only towns in the system are written: four black copies around
// the name, then the name itself.
void DrawNames(const CTessaroDoc& doc, const TownRecords& towns, const MapViewState& view) {
    nyx_SetFont(g_clFont[3].Face());
    for (int slot = 0; slot < kMaxTowns; ++slot) {
        switch (towns[slot].nameAlignment) {
        case 'c':
            nyx_SetTextMode(3);
            break;
        case 'l':
            nyx_SetTextMode(1);
            break;
        case 'r':
            nyx_SetTextMode(2);
            break;
        default:
            break;
        }
        if (!doc.IsInSystem(slot))
            continue;
        std::string name(doc.GetTownName(slot));
        int x = towns[slot].nameX - view.scrollX;
        int y = towns[slot].nameY - view.scrollY;
        // The four black copies, each one pixel off on a diagonal, give the name a dark outline
        // under the coloured text drawn last.
        nyx_SetConstantColor(kBlack);
        nyx_DrawText(x - 1, y - 1, name.c_str());
        nyx_DrawText(x + 1, y + 1, name.c_str());
        nyx_DrawText(x - 1, y + 1, name.c_str());
        nyx_DrawText(x + 1, y - 1, name.c_str());
        nyx_SetConstantColor(kNameColour);
        nyx_DrawText(x, y, name.c_str());
    }
}

} // namespace

MapTextures LoadMapTextures() {
    MapTextures textures;
    textures.map = nyx_LoadMemoryTexture("images/Vollansichtskarte.bmp", 0);
    textures.symbols = nyx_LoadMemoryTexture("images/p_global_stadt01.tga", 3);
    textures.emptySlot = nyx_LoadMemoryTexture("images/Stadt.tga", 3);
    textures.effectiveIcon = nyx_LoadMemoryTexture("images/ware_effektiv.bmp", 32);
    textures.normalIcon = nyx_LoadMemoryTexture("images/ware_normal.bmp", 32);
    return textures;
}

void FreeMapTextures(MapTextures& textures) {
    for (NyxTexture* texture : {&textures.map, &textures.symbols, &textures.emptySlot,
                                &textures.effectiveIcon, &textures.normalIcon}) {
        // Each pointer is nulled after freeing, so a second call frees nothing twice.
        if (*texture)
            nyx_FreeTexture(*texture);
        *texture = nullptr;
    }
}

void DrawMapFrame(NyxScreen screen, int width, int height, const CTessaroDoc& doc,
                  const TownRecords& towns, const MapTextures& textures, const MapViewState& view) {
    BeginFrame(screen, width, height);
    nyx_SetRenderSource(InfoOf(textures.map).source);
    // The whole map is drawn shifted by the scroll position, so map pixel (scrollX, scrollY) lands
    // at the client's top-left corner.
    nyx_DrawBitmapRect(0, 0, -view.scrollX, -view.scrollY, kMapWidth, kMapHeight);
    DrawSlots(doc, towns, textures, view);
    DrawCounters(doc, towns, textures, view);
    DrawNames(doc, towns, view);
    EndFrame();
}

NyxTexture LoadTownPictureTexture(const TownPictureList& pictures, int index) {
    // The index is checked before formatting, so the 32-byte name buffer only ever receives an
    // index inside the list.
    if (index < 0 || index >= pictures.Count() || !pictures.Picture(index).hasImage)
        return nullptr;
    char file[32];
    std::snprintf(file, sizeof file, "iso/towns/%d.aim", index);
    return nyx_LoadMemoryTexture(file, 0);
}

std::vector<NyxTexture> LoadTownPictureTextures(const TownPictureList& pictures) {
    std::vector<NyxTexture> textures;
    // There is one entry per picture, null where none loads, so a vector index is the picture's
    // index.
    for (int i = 0; i < pictures.Count(); ++i)
        textures.push_back(LoadTownPictureTexture(pictures, i));
    return textures;
}

void FreeTownPictureTextures(std::vector<NyxTexture>& textures) {
    for (NyxTexture texture : textures)
        if (texture)
            nyx_FreeTexture(texture);
    textures.clear();
}

void DrawTownPictureFrame(NyxScreen screen, int width, int height, int windowWidth,
                          int windowHeight, NyxTexture picture) {
    BeginFrame(screen, width, height);
    NyxTextureInfo info = InfoOf(picture);
    nyx_SetRenderSource(info.source);
    // The whole texture is stretched from its own size to windowWidth × windowHeight, starting at
    // the client's top-left corner.
    nyx_StretchBitmapRect(0, 0, 0, 0, info.width, info.height, windowWidth, windowHeight);
    EndFrame();
}
