// The reader's verdicts in words: every front end shows these lines and adds only its own
// context (a file name, a host code).
#include "BLP/Reader.h"

#include "internal/Layout.h"

#include "internal/Blp1Decode.h"
#include "internal/Decode.h"

#include <cstdio>

namespace blp {
namespace {

std::string Num(uint64_t value) {
    return std::to_string(value);
}

bool IsBlp1(const FileInfo& info) {
    return info.version == Version::Blp1;
}

// The bytes the file holds from `offset` on.
uint64_t HeldFrom(const FileInfo& info, uint64_t offset) {
    // Past the end the answer is 0, since the unsigned subtraction would wrap to a huge number: in
    // a 100-byte file, offset 60 leaves 40 and offset 148 leaves 0.
    return offset > info.fileLength ? 0 : info.fileLength - offset;
}

// Worked out from the header, not looked up in info.levels: a level 0 whose offset and size are
// both 0 has no entry there.
uint64_t Level0Needed(const FileInfo& info) {
    if (IsBlp1(info)) return Blp1PaletteLevelBytes(info.blp1, info.width, info.height);
    const BLPHeader& h = info.header;
    return LevelLength(h.encoding, h.alphaDepth, h.alphaType, h.width, h.height);
}

std::string Sides(uint32_t w, uint32_t h) {
    return Num(w) + " x " + Num(h);
}

// Why the file, or its level 0, is refused.
std::string FileReason(const FileInfo& info, const LevelOutcome& outcome) {
    const bool blp1 = IsBlp1(info);
    const uint64_t size = info.fileLength;
    const LevelLocation& at = info.level0;
    switch (outcome.status) {
    case Status::Ok:
        return "it decodes";
    case Status::ShortHeader:
        // A host reads the BLP2 header's 148 bytes before it knows the version.
        if (blp1 && size >= kHeaderSize)
            return "the file has " + Num(size) + " bytes; the BLP1 header needs " +
                   Num(kBlp1HeaderSize);
        // A BLP1 file below 148 bytes gets this line too, because IdentifyFile asks for that many
        // bytes whatever the version. One of 150 bytes is past that and gets the BLP1 line above.
        return "the file has " + Num(size) + " bytes; the header needs " + Num(kHeaderSize);
    case Status::BadMagic:
        if (info.hasMagic && IsBlp0Magic(info.magic.data()))
            return "BLP0 keeps its mip levels in separate files; only BLP1 and BLP2 are read";
        return "the magic is \"" + MagicText(info) + "\", not \"BLP2\"";
    // Both numbers count from the start of the file, header included, so they can be compared
    // directly.
    case Status::ShortPalette:
        return "the file ends inside the palette block (" + Num(size) + " of " +
               Num(blp1 ? kBlp1PaletteLevel0Offset : kLevel0Offset) + " bytes)";
    // The total is the offset where DecodeJpegLevel starts to read the shared header, not the size
    // of the length field alone.
    case Status::ShortJpegHeader:
        return "the file ends before the JPEG header's length (" + Num(size) + " of " +
               Num(kBlp1JpegHeaderAt) + " bytes)";
    case Status::JpegHeaderPastEnd:
        return "the JPEG header claims " + Num(info.jpegHeaderLength.value_or(0)) +
               " bytes at offset " + Num(kBlp1JpegHeaderAt) + "; the file holds " +
               Num(HeldFrom(info, kBlp1JpegHeaderAt)) + " from there";
    case Status::UnknownCompression:
        return "compression " + Num(info.blp1.compression) + " has no decoder (" + Num(kBlp1Jpeg) +
               " is JPEG, " + Num(kBlp1Palette) + " palette)";
    case Status::BadDimensions:
        return Sides(info.width, info.height) +
               " is no decodable size (zero, negative as int32, or 2 GiB or more as RGBA)";
    case Status::LevelTooShort:
        return "level 0 has " + Num(at.length) + " bytes; its " +
               (blp1 ? "palette content" : "encoding") + " needs " + Num(Level0Needed(info));
    case Status::LevelPastEnd:
        return "level 0 claims " + Num(at.length) + " bytes at offset " + Num(at.offset) +
               "; the file holds " + Num(HeldFrom(info, at.offset)) + " from there";
    case Status::OffsetOutOfRange:
        return "level 0 is at offset " + Num(at.offset) + ", beyond what a seek can reach";
    case Status::TooLarge:
        // DecodeJpegLevel joins both parts in one buffer, so their sum is what is reported. The
        // cast comes before the addition because 32 bits would wrap: 3 GiB plus 2 GiB would read
        // as 1 GiB.
        if (blp1)
            return "the JPEG header and level 0 together are " +
                   Num(uint64_t(info.jpegHeaderLength.value_or(0)) + at.length) +
                   " bytes; the reader reads at most " + Num(kMaxBytes) + " at once";
        return "level 0 claims " + Num(at.length) + " bytes; the reader reads at most " +
               Num(kMaxBytes) + " at once";
    // The cause is appended straight after the level's name, so its text has to read as the rest
    // of that sentence.
    case Status::BadJpeg:
        return "level 0 " + outcome.cause;
    // ReadFailed and UnknownLength end here; they have no numbers of the file's to show.
    default:
        return Describe(outcome.status);
    }
}

// Why mip `level` is refused, when the file itself is not.
std::string MipReason(const FileInfo& info, uint32_t level, const LevelOutcome& outcome) {
    const std::string name = "level " + Num(level);
    // Judged before the search, so that a level no table could hold is told apart from one this
    // file merely leaves out.
    if (level >= kMaxLevels)
        return "the level table has levels 0 to " + Num(kMaxLevels - 1) + " only";
    const LevelEntry* entry = nullptr;
    for (const LevelEntry& e : info.levels)
        if (e.index == level) entry = &e;
    // The cases below read through entry, so a missing one has to return here whatever the status
    // is.
    if (!entry || outcome.status == Status::NotInTable)
        return name + " is not in the file's level table";
    switch (outcome.status) {
    case Status::LevelPastEnd:
        return name + " (" + Num(entry->length) + " bytes at " + Num(entry->offset) +
               ") runs past the end of the file";
    case Status::LevelTooShort:
        // The needed length was stored with the entry when the header was described, from this
        // mip's own sides rather than level 0's.
        return name + " has " + Num(entry->length) + " bytes; its " +
               (IsBlp1(info) ? "palette content" : "encoding") + " needs " + Num(entry->needed);
    case Status::BadDimensions:
        return name + " has no decodable size";
    case Status::BadJpeg:
        return name + " " + outcome.cause;
    default:
        return name + ": " + Describe(outcome.status);
    }
}

} // namespace

// A verdict that holds for the whole file is told in the file's words, whichever level was asked
// for. With a short palette, level 3 comes back with fileStatus ShortPalette and goes to
// FileReason. When only level 0 runs past the end, fileStatus stays Ok, and a failure of level 3
// is told by MipReason.
std::string DescribeRefusal(const FileInfo& info, uint32_t level, const LevelOutcome& outcome) {
    if (level == 0 || (info.fileStatus != Status::Ok && outcome.status == info.fileStatus))
        return FileReason(info, outcome);
    return MipReason(info, level, outcome);
}

std::string DescribeDecoding(const FileInfo& info) {
    // The suffix follows the planes the reader delivers, which can differ from what the header's
    // alpha field suggests.
    const std::string rgb = info.planes == 4 ? ", RGBA" : ", RGB";
    if (info.version == Version::Blp1) {
        const Blp1Header& header = info.blp1;
        const std::string bits = Num(header.alphaBits);
        if (header.compression == kBlp1Jpeg)
            return std::string("JPEG, four components as blue, green, red, alpha") +
                   (info.planes == 3 ? "; alphaBits 0, so alpha is dropped" : "") + rgb;
        // The order of these tests matters: once four planes are ruled out, a nonzero alphaBits
        // can only be a depth without a known plane, and 0 is left for the plain case.
        if (info.planes == 4) return "palette indices with a " + bits + "-bit alpha plane" + rgb;
        if (header.alphaBits != 0)
            return "palette indices; alphaBits " + bits +
                   " has no known alpha plane, so colours only" + rgb;
        return "palette indices" + rgb;
    }
    const BLPHeader& header = info.header;
    const std::string depth = Num(header.alphaDepth);
    switch (header.encoding) {
    case kBlp2Palette:
        // Depths 1, 4 and 8 name a stored plane. Four planes at another depth mean alpha is
        // delivered but has no stored source, so this test has to come before the one on planes.
        if (header.alphaDepth == 1 || header.alphaDepth == 4 || header.alphaDepth == 8)
            return "palette indices with a " + depth + "-bit alpha plane" + rgb;
        if (info.planes == 4)
            return "palette indices; alphaDepth " + depth +
                   " stores no alpha plane, so alpha is 0" + rgb;
        return "palette indices" + rgb;
    case kBlp2Dxt: {
        // The block format depends on depth and type together, so neither field alone can name it.
        const DxtFormat format = DxtFormatFor(header.alphaDepth, header.alphaType);
        if (format == DxtFormat::None)
            return "nothing: DXT with alphaDepth " + depth +
                   " has no block format, so the image stays blank";
        // None has returned above; what is neither DXT1 nor DXT3 is named DXT5.
        const std::string blocks = format == DxtFormat::Dxt1   ? "DXT1"
                                   : format == DxtFormat::Dxt3 ? "DXT3"
                                                               : "DXT5";
        // Blocks can carry alpha even at depth 0, as DXT1 does with its transparent index, hence
        // the note that it is dropped.
        return blocks + (header.alphaDepth == 0 ? ", decoded alpha dropped" : "") + rgb;
    }
    case kBlp2Bgra:
        return "BGRA" + rgb;
    default:
        return "nothing: encoding " + Num(header.encoding) +
               " has no decoder, so the image stays blank";
    }
}

// Printable ASCII stays as it is and other bytes become hex escapes: 42 4C 50 0A gives BLP\x0A.
// Quote and backslash are escaped as well, because FileReason puts the text in quotes and a
// literal backslash would look like an escape.
std::string MagicText(const FileInfo& info) {
    std::string text;
    for (const uint8_t c : info.magic) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            text += char(c);
        } else {
            // An escape takes four characters and the terminator, five bytes in all, as a uint8_t
            // never needs more than two hex digits.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            text += escaped;
        }
    }
    return text;
}

} // namespace blp
