#pragma once
// Exporting a GIMP image as a BLP file, through the codec's writer.
#include "SaveOptions.h"

#include <libgimp/gimp.h>

#include <string>

// Writes the file with the given choices: generated from `drawable`, or with mipmaps 1 from
// the image's layers. Returns why it was refused, or an empty string when the file is written;
// a refused save leaves no file behind.
std::string SaveBlp(gint32 image, gint32 drawable, const char* filename,
                    const SaveOptions& options);
