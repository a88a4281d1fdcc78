// The Windows plug-in opens the two public BLP1 samples (--samples DIR): the palette file and
// the JPEG file show the same picture, which the Linux build decodes exactly to the project's
// color.png from both; here the JPEG one, through the Windows build's own libjpeg, must give
// the palette one's pixels.
#include "PluginHost.h"
#include "SamplesDir.h"
#include "WinTest.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using winhost::Host;

namespace {

// Different libjpeg builds may round an IDCT sample differently; Debian's gives 0 here.
constexpr int kJpegTolerance = 1;

bool SamplePresent(const std::string& name) {
    const std::string path = winhost::SamplesDir() + "\\" + name;
    return !winhost::SamplesDir().empty() &&
           GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

struct Opened {
    int16_t result = -1;
    int32_t width = 0, height = 0;
    int planes = 0;
    std::vector<uint8_t> pixels;
};

Opened OpenSample(const std::string& name) {
    Host host;
    Opened opened;
    opened.result = host.Open(winhost::SamplesDir() + "\\" + name);
    opened.width = host.width;
    opened.height = host.height;
    opened.planes = host.receivedPlanes;
    opened.pixels = host.received;
    return opened;
}

} // namespace

WIN_TEST(OpensBothBlp1SamplesToTheSamePicture) {
    const std::string palette = "colorPalettedMip8Blp1.blp", jpeg = "colorJpg75Mip8Blp1.blp";
    if (!SamplePresent(palette) || !SamplePresent(jpeg)) {
        std::printf("  skipped: no BLP1 samples in \"%s\" (pass --samples DIR)\n",
                    winhost::SamplesDir().c_str());
        return;
    }
    const Opened fromPalette = OpenSample(palette);
    const Opened fromJpeg = OpenSample(jpeg);
    for (const Opened* opened : {&fromPalette, &fromJpeg}) {
        CHECK_EQ(opened->result, int16_t(0));
        CHECK_EQ(opened->width, 128);
        CHECK_EQ(opened->height, 128);
        CHECK_EQ(opened->planes, 4);
        REQUIRE(opened->pixels.size() == size_t(128) * 128 * 4);
    }
    // Not a blank image: the picture has colours and both alpha 0 (delivered as 1) and 255.
    const auto& p = fromPalette.pixels;
    CHECK(std::count(p.begin(), p.end(), uint8_t(255)) > 1000);
    CHECK(std::count(p.begin(), p.end(), uint8_t(1)) > 1000);
    int worst = 0;
    for (size_t i = 0; i < p.size(); ++i)
        worst = std::max(worst, std::abs(int(fromJpeg.pixels[i]) - int(p[i])));
    std::printf("  JPEG against palette sample: largest difference %d\n", worst);
    CHECK(worst <= kJpegTolerance);
}
