/*
 * Reads the fixed town data for each slot and the list of town pictures from the game's two ini
 * files through the shared profile loader. TownPictureList keeps the pictures with their
 * orientation and a current index. Its pick and step methods search for pictures whose orientation
 * lies within one step of a slot's on a ring of eight.
 */
#include "TownTables.h"

#include "NYX2DProfileLoader.h"

#include <algorithm>
#include <string>

namespace {

constexpr const char* kTownDataFile = "./scripts/StadtDaten.ini";
constexpr const char* kTownPictureFile = "./scripts/StadtBild.ini";
constexpr std::size_t kMusicLimit = 4096; // bytes of the game's buffer, zero included

} // namespace

TownRecords ReadTownRecords() {
    NYX2DProfileLoader& ini = ProfileLoader();
    TownRecords records;
    for (int slot = 0; slot < kMaxTowns; ++slot) {
        const std::string section = "Stadt" + std::to_string(slot);
        const char* s = section.c_str();
        TownRecord& r = records[slot];
        auto read = [&](const char* key) { return ini.ReadInt(s, key, 0, kTownDataFile); };
        // The order in which the game reads them.
        r.approachX = read("AnfahrtXPos");
        r.approachY = read("AnfahrtYPos");
        r.nameX = read("NamenXPos");
        r.nameY = read("NamenYPos");
        r.symbolX = read("StadtSymbolXPos");
        r.symbolY = read("StadtSymbolYPos");
        r.eventX = read("EreignisSymbolXPos");
        r.eventY = read("EreignisSymbolYPos");
        r.shipOnLandX = read("SchiffAufLandXPos");
        r.shipOnLandY = read("SchiffAufLandYPos");
        r.riverSituation = read("SituationDerStadtAmFluss");
        r.region = static_cast<std::uint8_t>(read("Region"));
        r.seaOrientation = static_cast<std::uint8_t>(read("AusrichtungDesMeeres"));
        // The two-byte buffer keeps only the first character of the alignment value plus its
        // terminator.
        char alignment[2] = {};
        ini.ReadString(s, "NameLinksOderRechtsBuendig", "", alignment, sizeof alignment,
                       kTownDataFile);
        r.nameAlignment = alignment[0];
        r.music = ini.ReadString(section, "NameDerStadtMusik", "", kTownDataFile);
        // Music names are cut to 4095 bytes so they fit the game's buffer with its zero.
        if (r.music.size() >= kMusicLimit)
            r.music.resize(kMusicLimit - 1);
    }
    return records;
}

TownPictureList::TownPictureList(std::vector<TownPicture> pictures)
    : m_pictures(std::move(pictures)) {
    if (m_pictures.size() > kMaxPictures)
        m_pictures.resize(kMaxPictures);
}

TownPictureList TownPictureList::Read() {
    NYX2DProfileLoader& ini = ProfileLoader();
    const int count = std::min<int>(
        static_cast<std::uint8_t>(ini.ReadInt("Maps", "Count", 0, kTownPictureFile)), kMaxPictures);
    std::vector<TownPicture> pictures(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string section = "MAP" + std::to_string(i);
        pictures[i].orientation = static_cast<std::uint8_t>(
            ini.ReadInt(section.c_str(), "Orientation", 0, kTownPictureFile));
        pictures[i].hasImage = !ini.ReadString(section, "MapFile", "", kTownPictureFile).empty();
    }
    return TownPictureList(std::move(pictures));
}

bool TownPictureList::SetCurrent(int index) {
    if (index < 0 || index >= Count())
        return false;
    m_current = index;
    return true;
}

bool TownPictureList::Matches(int index, int o) const {
    const int facing = m_pictures[index].orientation;
    // An orientation matches itself and both of its neighbours on the ring: for o = 0, pictures
    // facing 0, 7 and 1.
    return facing == o || facing == (o + 7) % 8 || facing == (o + 1) % 8;
}

int TownPictureList::PickPictureForOrientation(int o) const {
    // Out-of-range orientations and no match both give picture 0.
    if (o < 0 || o >= 8)
        return 0;
    for (int i = 0; i < Count(); ++i)
        if (Matches(i, o))
            return i;
    return 0;
}

int TownPictureList::Step(int o, int direction) const {
    const int count = Count();
    if (o < 0 || o >= 8 || count == 0)
        return count == 0 ? 0 : m_current;
    int index = m_current;
    for (int step = 1; step < count; ++step) {
        // Adding count keeps the index non-negative when stepping back: from 0 in a list of 5, (0
        // - 1 + 5) % 5 gives 4. The loop stops before it returns to the current picture.
        index = (index + direction + count) % count;
        if (Matches(index, o))
            return index;
    }
    return m_current;
}

int TownPictureList::NextPictureForOrientation(int o) const {
    return Step(o, 1);
}

int TownPictureList::PrevPictureForOrientation(int o) const {
    return Step(o, -1);
}
