// The game's fixed town tables: the 40 slot records of
// "./scripts/StadtDaten.ini" and the town picture list of
// "./scripts/StadtBild.ini", read through the profile reader (disk first,
// then the current game archive).
#pragma once

#include "ModelTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TownRecord {
    std::int32_t symbolX = 0, symbolY = 0; // top-left of the 26 × 26 town symbol
    std::int32_t nameX = 0, nameY = 0;     // anchor of the town name
    std::int32_t eventX = 0, eventY = 0;   // production icons and counts
    std::int32_t shipOnLandX = 0, shipOnLandY = 0;
    std::int32_t approachX = 0, approachY = 0;
    std::string music;
    std::int32_t riverSituation = 0;
    std::uint8_t region = 0;
    std::uint8_t seaOrientation = 0; // 0..7, the direction in which the sea lies
    char nameAlignment = 0;          // 'l', 'r', 'c', or 0 when not given
};

using TownRecords = std::array<TownRecord, kMaxTowns>;

// Reads the section "Stadt<slot>" of every slot; missing values are 0.
TownRecords ReadTownRecords();

struct TownPicture {
    std::uint8_t orientation = 0; // direction 0..7 the picture faces the sea
    bool hasImage = false;        // "MapFile" is not empty
};

// The town pictures by index, with the one on show. A town's picture number
// indexes this list.
class TownPictureList {
public:
    static constexpr int kMaxPictures = 40;

    TownPictureList() = default;
    explicit TownPictureList(std::vector<TownPicture> pictures);

    // Reads "./scripts/StadtBild.ini"; a "Count" above 40 keeps the first 40.
    static TownPictureList Read();

    int Count() const { return static_cast<int>(m_pictures.size()); }
    const TownPicture& Picture(int index) const { return m_pictures[index]; }
    int Current() const { return m_current; }
    // Only indices below the count are taken; false otherwise.
    bool SetCurrent(int index);

    // The first picture facing o, o - 1 or o + 1 (cyclic over 0..7); 0 when
    // none does or o is not a direction.
    int PickPictureForOrientation(int o) const;
    // Going forward (backward) cyclically from the current picture, the next
    // one that matches o as above; the current picture when none does.
    int NextPictureForOrientation(int o) const;
    int PrevPictureForOrientation(int o) const;

private:
    bool Matches(int index, int o) const;
    int Step(int o, int direction) const;

    std::vector<TownPicture> m_pictures;
    int m_current = 0;
};
