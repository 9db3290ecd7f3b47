#pragma once

#include <QIcon>

// The 32 × 32 toolbar picture of a command: the desktop theme's standard
// icon where one fits, else one drawn here.
QIcon ToolbarIcon(int commandId);
