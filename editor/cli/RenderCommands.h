// The commands that draw through the graphics library: the map view's frame
// and the town picture view's frame, written as PNG files.
#pragma once

#include "Commands.h"

extern const char* const kRenderHelp;
extern const char* const kTownPictureHelp;

int RenderCommand(const CommandContext& context);
int TownPictureCommand(const CommandContext& context);
