// The text of `blpconv --help` and `blpconv help COMMAND`. Usage lines and option lists are
// made from kOptions, so they name exactly what the parser takes.
#include "cli.h"
#include "options.h"

#include <algorithm>

namespace blpconv {
namespace {

// HelpText decides by batchFiles whether a command gets a second usage line. The strings are
// literals, which lets the whole table be constexpr.
struct CommandPage {
    Command command;
    const char* name;
    const char* files;      // the files of the one-by-one form
    const char* batchFiles; // the inputs of the "-o OUTDIR" form, or nullptr: no batch mode
    const char* about;
};

// The raw string ends with the newline after "usage:", because HelpText appends the indented usage
// lines directly behind it.
constexpr const char* kOverview =
    R"(blpconv: convert between BLP textures and PNG or TGA images, with the plug-in's codec.
It reads BLP2 and BLP1 textures and writes either (encode --format blp1|blp2).

usage:
)";

// The two leading spaces line `blpconv --version` up with the usage lines, which HelpText indents
// by the same amount.
constexpr const char* kOverviewEnd = R"(  blpconv --version

diff takes .png, .tga or .blp files.
Exit codes: 0 every file done, 1 some file failed, 2 usage error.
Errors are one line each on stderr: "blpconv: FILE: cause".
)";

// The order of the entries is the order of the commands in the overview. Each `about` ends with a
// newline, on which OptionLines relies to put one blank line before its heading. Options are
// listed from kOptions, but the prose repeats rules of the commands by hand, such as the 11 BLP2
// choices and the 1 dB margin of compare, so a change to those rules must be made here as well.
constexpr CommandPage kPages[] = {
    {Command::Info, "info", "FILE.blp...", nullptr,
     R"(Prints, per file, the header fields, the level table (offset, size, the size the level's
encoding needs, its dimensions), whether the table is consistent with the file (problems:
levels past the end, sizes that differ from what the encoding needs, overlapping levels;
notes: gaps, level 0 away from 1172, trailing bytes, a chain shorter than down to 1 x 1), and
what the plug-in's reader does with the file: decodes level 0 (how, with 3 or 4 planes) or
refuses it with which host error code and why. For BLP1 it names the content (JPEG or
palette), prints compression, alphaBits, extra and hasMipmaps, and the shared JPEG header's
length; level 0 lies at mipOffsets[0] when that is at least 156, else right after the palette
(1180) or the JPEG header; JPEG levels have no fixed size ("needed" 0).

Exit code 1 when a file cannot be read or the reader would refuse it.
)"},
    {Command::Decode, "decode", "IN.blp OUT.png|OUT.tga", "IN.blp...",
     R"(Decodes level 0 exactly as the plug-in's reader does (same offset rule, same refusals), with
the true values: a byte 0 stays 0. The output has alpha (RGBA PNG, 32-bit TGA) when the
header's alphaDepth, read as a signed byte, is 1 to 127; otherwise it is RGB (24-bit TGA).
The format follows the output file's extension. BLP1 palette content has alpha for alphaBits
1, 4 and 8; JPEG content for any alphaBits but 0 (its fourth component).
)"},
    {Command::Encode, "encode", "IN.png|IN.tga OUT.blp", "IN.png|IN.tga...",
     R"(Writes a BLP2 file (the default) or a BLP1 file with the whole mip chain down to 1 x 1.

BLP2 writes the same bytes as the plug-in's save of the same pixels with the same dialog
choices. The choices map as in the save dialog: dxt with alpha 4 or 8 writes DXT3 blocks, dxt5
ignores --alpha, uncompressed keeps alpha only with --alpha 8 (otherwise alphaDepth 0).

BLP1 (--format blp1) holds JPEG content (--compression jpeg, the default) or palette content
(--compression indexed). JPEG content: four components blue, green, red, alpha in baseline
JPEG streams that share one header of tables; --alpha 8 keeps alpha, --alpha none stores 255;
--quality sets the JPEG quality. Palette content: the same palette, indices and alpha as the
BLP2 indexed save, alpha none, 1, 4 or 8. Choices BLP1 has not (dxt, dxt5, uncompressed, jpeg
with --alpha 1 or 4) and --quality without JPEG content are usage errors.

Any PNG colour type and bit depth is read as 8-bit RGBA (grey and palette expanded, 16-bit
scaled down, no alpha read as 255); TGA through stb_image. Both sides must be powers of two.
On Windows blpconv expands * and ? in input file names itself, in name order.
)"},
    {Command::Compare, "compare", "IN.png|IN.tga...", nullptr,
     R"(Encodes the image with each of the 11 distinct BLP2 save choices (with --format blp1: the 6
BLP1 choices indexed/none, /1, /4, /8, jpeg/none and jpeg/8 at --quality) in memory, decodes
level 0 back as
`decode` does and prints per choice: file size, colour PSNR (red, green, blue) and alpha PSNR
against the source (a decoded image without alpha counts as alpha 255; "inf" means identical,
in JSON null; colour counts every pixel, transparent ones too, which DXT1 with 1-bit alpha
stores as black), and the encode time. Then it recommends one choice:

  1. The source's alpha class: none (every alpha 255), 1-bit (only 0 and 255), few levels
     (at most 16 distinct values) or smooth (more).
  2. What each choice carries: none (indexed/none, dxt/none, uncompressed/none), 1-bit
     (indexed/1, dxt/1), few levels (indexed/4, and dxt/4 and dxt/8, which both write DXT3
     blocks of 4-bit alpha) or smooth (indexed/8, dxt5, uncompressed/8). The candidates are
     the choices that carry at least the source's class.
  3. A choice's score is the lower of its colour and alpha PSNR.
  4. The best score is the highest among the indexed and DXT candidates (uncompressed is
     the lossless reference and would always win); for BLP1 among all candidates (jpeg/none
     carries no alpha, jpeg/8 smooth alpha).
  5. Recommended: the smallest candidate file whose score is at least the best minus 1 dB;
     equal sizes go to the higher score, then to the earlier row.
)"},
    {Command::Diff, "diff", "A B", nullptr,
     R"(Compares two images of the same size (.png, .tga, or .blp decoded as `decode` does) and prints
the colour PSNR, the alpha PSNR (an image without alpha counts as alpha 255) and the largest
difference of any channel. Exit code 1 when the sizes differ or a file cannot be read.
)"},
};

// The option must stay in kOptions under exactly this name, since the pointer is dereferenced as
// it comes. UsageLine compares the address of the result with the entries of kOptions, so it
// relies on FindOption pointing into that table and not at a copy.
const OptionSpec& OutputDirOption() {
    return *FindOption("--output-dir");
}

// `commands` is a set of bits, one per command, so a single option entry can serve several
// commands.
bool Takes(const CommandPage& page, const OptionSpec& option) {
    return (option.commands & CommandBit(page.command)) != 0;
}

// "blpconv decode -o OUTDIR [--level K] [--to png|tga] [-j N] IN.blp...": every option the
// form takes, batch-only ones in the batch form alone.
std::string UsageLine(const CommandPage& page, bool batch) {
    const OptionSpec& outputDir = OutputDirOption();
    std::string line = std::string("blpconv ") + page.name;
    // The output folder is what makes the form a batch, so it comes first and without the brackets
    // that mark the optional ones.
    if (batch) line += std::string(" ") + outputDir.shortName + " " + outputDir.valueName;
    for (const OptionSpec& option : kOptions) {
        // Left out are options of other commands, the output folder (already printed in the batch
        // form, not part of the other one) and, in the one-by-one form, batch-only options.
        if (!Takes(page, option) || &option == &outputDir || (option.batchOnly && !batch)) continue;
        // The short name wins where there is one: "[-j N]", but "[--level K]". A null valueName
        // marks a switch, which prints as its name alone.
        line += std::string(" [") + (option.shortName ? option.shortName : option.name);
        if (option.valueName) line += std::string(" ") + option.valueName;
        line += "]";
    }
    // Call with `batch` set only for a page whose batchFiles is not null, because a null pointer
    // cannot be appended to a string. HelpText tests this before both of its batch calls.
    return line + " " + (batch ? page.batchFiles : page.files) + "\n";
}

// "  -j, --jobs N            text", continuation lines under the text.
std::string OptionLines(const CommandPage& page) {
    // The column where the help text starts, counted from 0; continuation lines are indented by
    // the same number of spaces.
    constexpr size_t kColumn = 27;
    std::string lines;
    for (const OptionSpec& option : kOptions) {
        if (!Takes(page, option)) continue;
        std::string head = "  ";
        if (option.shortName) head += std::string(option.shortName) + ", ";
        head += option.name;
        if (option.valueName) head += std::string(" ") + option.valueName;
        // Pads to the column but leaves at least two spaces. "  -j, --jobs N" has 14 characters
        // and grows to 27; a head of 26 would grow to 28, so its text starts one column further
        // right instead of touching the name.
        head.resize(std::max(head.size() + 2, kColumn), ' ');
        lines += head;
        // Copied character by character so that a newline inside the text can be followed by the
        // indent. The closing newline is added after the loop; a help text ending in its own
        // newline would leave a line of spaces.
        for (const char* c = option.help; *c; ++c) {
            lines += *c;
            if (*c == '\n') lines += std::string(kColumn, ' ');
        }
        lines += "\n";
    }
    // A command without options gets no heading either.
    return lines.empty() ? "" : "\noptions:\n" + lines;
}

} // namespace

// A topic with a page gives its usage lines, a blank line, the prose and the options. A topic
// without one falls through the loop to the general overview, so no error case is needed.
std::string HelpText(Command topic) {
    for (const CommandPage& page : kPages)
        if (page.command == topic)
            return UsageLine(page, false) + (page.batchFiles ? UsageLine(page, true) : "") + "\n" +
                   page.about + OptionLines(page);
    std::string text = kOverview;
    for (const CommandPage& page : kPages) {
        // The same UsageLine as on the command's own page, so the two cannot differ.
        text += "  " + UsageLine(page, false);
        if (page.batchFiles) text += "  " + UsageLine(page, true);
    }
    return text + "  blpconv help [COMMAND]\n" + kOverviewEnd;
}

} // namespace blpconv
