#include "BLP/Versions.h"

// libjpeg's headers need size_t and FILE declared first.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

#define BLP_TEXT(token) #token
#define BLP_TEXT_OF(macro) BLP_TEXT(macro)

namespace blp {

const char* SquishVersion() {
    return BLP_SQUISH_VERSION;
}

const char* JpegVersion() {
    return BLP_TEXT_OF(LIBJPEG_TURBO_VERSION);
}

} // namespace blp
