#pragma once
// Opening a BLP file as a GIMP image, through the codec's reader.
#include <libgimp/gimp.h>

#include <cstdint>
#include <string>

struct Loaded {
    std::string message; // why the file cannot be opened; empty when `image` holds it
    gint32 image = -1;
    uint32_t width = 0; // level 0's sides, whichever level the image shows
    uint32_t height = 0;
    bool cancelled = false; // the user said no to the open's question
};

// Level 0 as one layer, or with `allLevels` one layer per level of the chain, level 0 on top.
// Interactive opens of a file with mip levels ask whether to load them.
Loaded LoadBlp(const char* filename, bool allLevels, GimpRunMode mode);

// The smallest level at least `size` on its longer side (level 0 when none is).
Loaded LoadThumbnail(const char* filename, int32_t size);
