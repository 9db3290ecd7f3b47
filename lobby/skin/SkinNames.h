#pragma once

// The elements of a lobby skin that the program itself reaches by name, and
// the page a skin draws into until its "Main" element gives the size. Every
// skin must name these elements as they stand here: a skin is a script
// written against them.
namespace skin_names {

inline constexpr char kMain[] = "Main";
inline constexpr char kChat[] = "lobbychat";
inline constexpr char kInput[] = "eingabe";
inline constexpr char kGameList[] = "gamelist";
inline constexpr char kChannelList[] = "channellist";
inline constexpr char kPlayerList[] = "playerlist";
inline constexpr char kGameInfo[] = "gameinfo";

// The page before the skin's "Main" element sizes it: 640 x 480 at 16 bits.
inline constexpr int kPageWidth = 640;
inline constexpr int kPageHeight = 480;
inline constexpr int kPageBits = 16;

} // namespace skin_names
