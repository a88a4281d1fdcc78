// The text of `blpconv --help` and `blpconv help COMMAND`.
#include "cli.h"

namespace blpconv {
namespace {

constexpr const char* kOverview =
    R"(blpconv: convert between BLP2 textures and PNG or TGA images, with the plug-in's codec.
BLP1 textures (palette or JPEG content) are read as well; encode writes BLP2.

usage:
  blpconv info [--json] FILE.blp...
  blpconv decode IN.blp OUT.png|OUT.tga [--level K]
  blpconv decode -o OUTDIR [--to png|tga] [--level K] [-j N] IN.blp...
  blpconv encode IN.png|IN.tga OUT.blp [--compression C] [--alpha A]
  blpconv encode -o OUTDIR [--compression C] [--alpha A] [-j N] IN.png|IN.tga...
  blpconv compare [--json] IN.png|IN.tga...
  blpconv diff A B          (each .png, .tga or .blp)
  blpconv help [COMMAND]

Exit codes: 0 every file done, 1 some file failed, 2 usage error.
Errors are one line each on stderr: "blpconv: FILE: cause".
)";

constexpr const char* kInfo =
    R"(blpconv info [--json] FILE.blp...

Prints, per file, the header fields, the level table (offset, size, the size the level's
encoding needs, its dimensions), whether the table is consistent with the file (problems:
levels past the end, sizes that differ from what the encoding needs, overlapping levels;
notes: gaps, level 0 away from 1172, trailing bytes, a chain shorter than down to 1 x 1), and
what the plug-in's reader does with the file: decodes level 0 (how, with 3 or 4 planes) or
refuses it with which host error code and why. For BLP1 it names the content (JPEG or
palette), prints compression, alphaBits, extra and hasMipmaps, and the shared JPEG header's
length; level 0 lies at mipOffsets[0] when that is at least 156, else right after the palette
(1180) or the JPEG header; JPEG levels have no fixed size ("needed" 0).

--json  one JSON object per file and line.

Exit code 1 when a file cannot be read or the reader would refuse it.
)";

constexpr const char* kDecode =
    R"(blpconv decode IN.blp OUT.png|OUT.tga [--level K]
blpconv decode -o OUTDIR [--to png|tga] [--level K] [-j N] IN.blp...

Decodes level 0 exactly as the plug-in's reader does (same offset rule, same refusals), with
the true values: a byte 0 stays 0. The output has alpha (RGBA PNG, 32-bit TGA) when the
header's alphaDepth, read as a signed byte, is 1 to 127; otherwise it is RGB (24-bit TGA).
The format follows the output file's extension. BLP1 palette content has alpha for alphaBits
1, 4 and 8; JPEG content for any alphaBits but 0 (its fourth component).

--level K   decode mip level K (0-15) from its own level-table entries, for inspecting mips;
            its size is the level-0 size halved K times, each side at least 1.
-o OUTDIR   batch mode: every input becomes OUTDIR/NAME.png (or .tga with --to tga).
-j N        batch jobs in parallel (default: one per core).
)";

constexpr const char* kEncode =
    R"(blpconv encode IN.png|IN.tga OUT.blp [--compression C] [--alpha A]
blpconv encode -o OUTDIR [--compression C] [--alpha A] [-j N] IN...

Writes the same bytes as the plug-in's save of the same pixels with the same dialog choices.

--compression indexed|dxt|dxt5|uncompressed   default dxt ("DXT Compression")
--alpha none|1|4|8                              default 8 ("8-bit Alpha")
-o OUTDIR   batch mode: every input becomes OUTDIR/NAME.blp.
-j N        batch jobs in parallel (default: one per core).

The choices map as in the save dialog: dxt with alpha 4 or 8 writes DXT3 blocks, dxt5 ignores
--alpha, uncompressed keeps alpha only with --alpha 8 (otherwise alphaDepth 0).
Any PNG colour type and bit depth is read as 8-bit RGBA (grey and palette expanded, 16-bit
scaled down, no alpha read as 255); TGA through stb_image. Both sides must be powers of two.
)";

constexpr const char* kCompare =
    R"(blpconv compare [--json] IN.png|IN.tga...

Encodes the image with each of the 11 distinct save choices in memory, decodes level 0 back as
`decode` does and prints per choice: file size, colour PSNR (red, green, blue) and alpha PSNR
against the source (a decoded image without alpha counts as alpha 255; "inf" means identical;
colour counts every pixel, transparent ones too, which DXT1 with 1-bit alpha stores as black),
and the encode time. Then it recommends one choice:

  1. The source's alpha class: none (every alpha 255), 1-bit (only 0 and 255), few levels
     (at most 16 distinct values) or smooth (more).
  2. What each choice carries: none (indexed/none, dxt/none, uncompressed/none), 1-bit
     (indexed/1, dxt/1), few levels (indexed/4, and dxt/4 and dxt/8, which both write DXT3
     blocks of 4-bit alpha) or smooth (indexed/8, dxt5, uncompressed/8). The candidates are
     the choices that carry at least the source's class.
  3. A choice's score is the lower of its colour and alpha PSNR.
  4. The best score is the highest among the indexed and DXT candidates (uncompressed is
     the lossless reference and would always win).
  5. Recommended: the smallest candidate file whose score is at least the best minus 1 dB;
     equal sizes go to the higher score, then to the earlier row.

--json  one JSON object per input file and line (PSNR null means identical).
)";

constexpr const char* kDiff =
    R"(blpconv diff A B

Compares two images of the same size (.png, .tga, or .blp decoded as `decode` does) and prints
the colour PSNR, the alpha PSNR (an image without alpha counts as alpha 255) and the largest
difference of any channel. Exit code 1 when the sizes differ or a file cannot be read.
)";

} // namespace

std::string HelpText(Command topic) {
    switch (topic) {
    case Command::Info:
        return kInfo;
    case Command::Decode:
        return kDecode;
    case Command::Encode:
        return kEncode;
    case Command::Compare:
        return kCompare;
    case Command::Diff:
        return kDiff;
    case Command::Help:
        break;
    }
    return kOverview;
}

} // namespace blpconv
