// stb_image's implementation for the Windows build, from the header of Debian's libstb-dev
// (on Linux the package's library carries it).
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
