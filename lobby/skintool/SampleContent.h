#pragma once

class Skin;

// Fills the skin's chat panes, lists, input line and information panel
// with a little of everything they can show, so a skin author sees a
// busy lobby. Elements the skin lacks are left out.
void fillSampleContent(Skin& skin);
