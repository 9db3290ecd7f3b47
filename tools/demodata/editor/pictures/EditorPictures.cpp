// Generates the editor's demo pictures into a staging folder that the demo
// archive packs. Usage: demodata-editor-pictures coast.txt StadtBild.ini OUTDIR
// The land of the sea map comes from the coast polygons that the town table
// was laid out on, so every town stands on land facing its sea.
#include "PictureFiles.h"
#include "Terrain.h"
#include "TownArt.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

namespace {

using Ini = std::map<std::string, std::map<std::string, std::string>>;

// Works byte by byte; the cast to unsigned char keeps bytes above 127 from reaching std::tolower
// as negative values, which it does not accept.
std::string Lower(std::string text) {
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Strips spaces, tabs and line ends from both sides, so CRLF files parse like LF ones; an
// all-blank line comes back empty.
std::string Trim(const std::string& text) {
    auto begin = text.find_first_not_of(" \t\r\n");
    auto end = text.find_last_not_of(" \t\r\n");
    return begin == std::string::npos ? "" : text.substr(begin, end - begin + 1);
}

// Section names and keys are lowercased and values kept as written. Lines starting with ';' or
// lacking '=' are dropped, and keys before any [section] go under "". A repeated key keeps its
// first value, because emplace never replaces. A missing file gives an empty map.
Ini ReadIni(const char* file) {
    Ini ini;
    std::ifstream in(file);
    std::string line, section;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            section = Lower(Trim(line.substr(1, line.find(']') - 1)));
            continue;
        }
        auto equals = line.find('=');
        if (equals != std::string::npos)
            ini[section].emplace(Lower(Trim(line.substr(0, equals))),
                                 Trim(line.substr(equals + 1)));
    }
    return ini;
}

// Both lookups are lowercased, so "MAP3" finds [map3]. A missing section or key gives 0. Base 0
// also reads "0x1F" as hex and "010" as octal 8, and non-numeric text gives 0.
int Number(const Ini& ini, const std::string& section, const std::string& key) {
    auto s = ini.find(Lower(section));
    if (s == ini.end())
        return 0;
    auto k = s->second.find(Lower(key));
    return k == s->second.end() ? 0 : int(std::strtol(k->second.c_str(), nullptr, 0));
}

bool Write(bool ok, const std::string& what) {
    if (!ok)
        std::fprintf(stderr, "demodata-editor-pictures: cannot write %s\n", what.c_str());
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: demodata-editor-pictures coast.txt StadtBild.ini OUTDIR\n");
        return 2;
    }
    std::vector<Polygon> land = ReadCoast(argv[1]);
    Ini pictures = ReadIni(argv[2]);
    std::filesystem::path out = argv[3];

    // Write runs before "&& ok", so one failed file does not skip the later ones; ok only records
    // that some file failed, which makes the exit code 1.
    bool ok = Write(WriteBmp24(out / "images/Vollansichtskarte.bmp", MakeSeaMap(land)), "sea map");
    ok = Write(WriteTga32(out / "images/p_global_stadt01.tga", MakeSymbolSheet()), "symbols") && ok;
    ok = Write(WriteTga32(out / "images/Stadt.tga", MakeEmptySlotMarker()), "marker") && ok;
    ok = Write(WriteBmp24(out / "images/ware_effektiv.bmp", MakeEffectiveIcon()), "icon") && ok;
    ok = Write(WriteBmp24(out / "images/ware_normal.bmp", MakeNormalIcon()), "icon") && ok;
    int count = Number(pictures, "Maps", "Count");
    // At most 40 town pictures are made, and none without [Maps] Count. "& 7" keeps the
    // orientation in 0..7, so 9 becomes 1 and -1 becomes 7; a missing MAPi section gives 0.
    for (int i = 0; i < count && i < 40; ++i) {
        int orientation = Number(pictures, "MAP" + std::to_string(i), "Orientation") & 7;
        auto file = out / ("iso/towns/" + std::to_string(i) + ".aim");
        ok = Write(WriteAim(file, MakeTownPicture(orientation, i)), file.string()) && ok;
    }
    return ok ? 0 : 1;
}
