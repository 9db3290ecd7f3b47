#pragma once

// The editor's command ids. They name the actions, the menu entries, the
// toolbar buttons and the texts of the string table's menu keys.
namespace cmd {
inline constexpr int FileNew = 57600;
inline constexpr int FileOpen = 57601;
inline constexpr int FileSave = 57603;
inline constexpr int FileSaveAs = 57604;
inline constexpr int FilePrint = 57607;
inline constexpr int FileMru1 = 57616;
inline constexpr int EditCopy = 57634;
inline constexpr int EditCut = 57635;
inline constexpr int EditPaste = 57637;
inline constexpr int EditUndo = 57643;
inline constexpr int AppAbout = 57664;
inline constexpr int AppExit = 57665;
inline constexpr int NextPane = 57680;
inline constexpr int PrevPane = 57681;
inline constexpr int ViewToolbar = 59392;
inline constexpr int TownCount = 32775;
inline constexpr int Export = 32776;
inline constexpr int Import = 32777;
inline constexpr int DistributeTowns = 32781;
inline constexpr int DistributeProductions = 32782;
inline constexpr int TownDistribution = 32783;
inline constexpr int Comment = 32786;
inline constexpr int Help = 32787;
} // namespace cmd
