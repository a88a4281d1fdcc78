#pragma once
// Levels to GIMP layers and back. Pixels cross as 8-bit non-linear RGB or RGBA, so what the
// codec decodes is what the user sees, and grey or indexed drawables arrive as RGB(A).
#include "BLP/LevelImage.h"

#include <libgimp/gimp.h>

#include <string>
#include <vector>

// A new RGB image of 8-bit non-linear precision, with no layers yet, named after the file.
gint32 NewRgbImage(uint32_t width, uint32_t height, const char* filename);

// Adds `level` to `image` as a layer (RGBA when it has 4 planes) at offset 0,0, at `position`
// from the top of the stack.
gint32 AddLevelLayer(gint32 image, const blp::LevelImage& level, const std::string& name,
                     gint position);

// The drawable's own pixels as RGBA (alpha 255 where it has none), whatever its type.
blp::LevelImage FetchRgba(gint32 drawable);

// The image's top-level layers, top of the stack first.
std::vector<gint32> LayersTopToBottom(gint32 image);
