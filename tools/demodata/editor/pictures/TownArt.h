#pragma once

#include "PictureFiles.h"

// The town symbol sheet: 26 × 26 cells, column 0 normal and column 26
// highlighted; rows y = 0 Hansefaktorei, 26 Hansestadt, 52 Hansekontor.
Canvas MakeSymbolSheet();
// The empty-slot marker; the map shows only its lower half.
Canvas MakeEmptySlotMarker();
// Production icons on a magenta colour key.
Canvas MakeEffectiveIcon();
Canvas MakeNormalIcon();
// A harbour town seen from its sea; `variant` varies the houses.
Canvas MakeTownPicture(int seaDirection, int variant);
