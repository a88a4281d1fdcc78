#pragma once
// What a save asks of the writer: one record, whichever front end fills it in.
#include <cstdint>

namespace blp {

enum class Version : uint8_t { Blp1 = 1, Blp2 = 2 };

// How a file stores its levels, whatever number its version's header gives it.
enum class Encoding : uint8_t { Palette, Dxt, Bgra, Jpeg };

// The compression kinds a user picks from, in the order every front end lists them; BLP2
// takes the first four, BLP1 Indexed and Jpeg.
enum class Compression : uint8_t { Indexed, Dxt, Dxt5, Uncompressed, Jpeg };

// BLP2's alphaType that, with DXT blocks and 8 bits of alpha, selects DXT5 over DXT3.
constexpr uint8_t kAlphaTypeDxt5 = 7;

// JPEG content's quality (libjpeg's scale of the standard quantisation tables). The default is
// the quality the engine's own icons and team-colour textures match.
constexpr uint8_t kMinJpegQuality = 1;
constexpr uint8_t kMaxJpegQuality = 100;
constexpr uint8_t kDefaultJpegQuality = 80;

struct SaveRequest {
    Version version = Version::Blp2;
    Encoding encoding = Encoding::Dxt;
    uint8_t alphaDepth = 8; // bits of alpha a pixel keeps: 0, 1, 4 or 8
    uint8_t alphaType = 1;  // BLP2's alphaType field as the table of save choices sets it
    uint8_t jpegQuality = kDefaultJpegQuality; // JPEG content only
};

bool operator==(const SaveRequest& a, const SaveRequest& b);

// The BLP2 request for a compression kind and an alpha depth (0, 1, 4 or 8), by the table of
// save choices: DXT with 4 or 8 bits writes DXT3 blocks, DXT5 always keeps 8 bits,
// uncompressed keeps alpha only with 8. Another kind or depth gives a request the writer
// refuses (BadChoice).
SaveRequest RequestFor(Compression kind, uint8_t alphaDepth);

// The same for either version. BLP1 takes Indexed (palette content, the same depths as BLP2)
// and Jpeg (0 or 8 bits); anything else gives a request the writer refuses.
SaveRequest RequestFor(Version version, Compression kind, uint8_t alphaDepth);

// The bits of alpha a pixel keeps in the file the request writes: DXT3 blocks hold 4, DXT5 8.
uint8_t AlphaBitsKept(const SaveRequest& request);

// Whether the writer takes the request: an encoding of its version with one of that
// encoding's alpha depths, and for JPEG content a quality from 1 to 100.
bool IsWritable(const SaveRequest& request);

// Why the writer refuses the request, in one line; empty when IsWritable holds.
const char* WhyNotWritable(const SaveRequest& request);

} // namespace blp
