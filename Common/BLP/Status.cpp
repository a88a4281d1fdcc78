/*
 * Turns a codec verdict into one fixed English line through a single switch, with no state and no
 * allocation, so front ends that show its result word the same refusal alike.
 */
#include "BLP/Status.h"

namespace blp {

// Returns string literals, which live as long as the program: callers may keep the pointer and
// must not free it.
const char* Describe(Status status) {
    // There is no default label, so compilers that check enum switches can warn when a new Status
    // has no text here.
    switch (status) {
    case Status::Ok:
        return "ok";
    case Status::ShortHeader:
        return "the file ends inside the header";
    case Status::BadMagic:
        return "the file is neither BLP2 nor BLP1";
    case Status::ShortPalette:
        return "the file ends inside the palette block";
    case Status::ShortJpegHeader:
        return "the file ends before the JPEG header's length";
    case Status::JpegHeaderPastEnd:
        return "the JPEG header runs past the end of the file";
    case Status::UnknownCompression:
        return "the compression has no decoder";
    // Covers too large as well as zero: 32768 x 16384 RGBA takes 2147483648 bytes, one more than
    // kMaxBytes.
    case Status::BadDimensions:
        return "the sides are no decodable size";
    case Status::NotPowerOfTwo:
        return "BLP Image Dimensions must each be a power of two!";
    case Status::LevelTooShort:
        return "the level is shorter than its encoding needs";
    case Status::LevelPastEnd:
        return "the level runs past the end of the file";
    case Status::OffsetOutOfRange:
        return "the level lies beyond what a seek can reach";
    case Status::TooLarge:
        return "the level is larger than one read carries";
    case Status::FileTooLarge:
        return "the image is too large for a BLP file";
    case Status::BadJpeg:
        return "the JPEG stream does not decode to the level";
    case Status::NotInTable:
        return "the level is not in the file's level table";
    case Status::UnknownLength:
        return "the file's length cannot be told";
    case Status::ReadFailed:
        return "the file cannot be read";
    case Status::BadChoice:
        return "the save choice is not one the writer offers";
    case Status::ChainMismatch:
        return "the levels given are not the image's mip chain";
    }
    // Reached only by a value outside the enumerators, such as Status(20), since ChainMismatch is
    // 19; the result is therefore never null.
    return "unknown status";
}

} // namespace blp
