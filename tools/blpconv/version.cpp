// `blpconv --version`.
#include "cli.h"

#include "BLP/Versions.h"

#include <png.h>
#include <zlib.h>

namespace blpconv {

std::string VersionText() {
    // libpng and zlib name the library in use at run time, not the headers; png_get_libpng_ver
    // ignores its argument, so null will do.
    return std::string("blpconv ") + BLPCONV_VERSION + "\nlibsquish " + blp::SquishVersion() +
           ", libjpeg-turbo " + blp::JpegVersion() + ", libpng " + png_get_libpng_ver(nullptr) +
           ", zlib " + zlibVersion() + "\n";
}

} // namespace blpconv
