/*
 * Explains in words why an image is refused. Refusal combines a status with its host code, the
 * code's name and a sentence that Reason builds from the measured facts; RefusalText joins these
 * into one line. Each status reads only the facts its sentence needs, so the caller must have
 * filled those in.
 */
#include "reader_verdict.h"

#include "HostCodes.h"

namespace blpconv {
namespace {

std::string Num(uint64_t value) {
    return std::to_string(value);
}

std::string HoldsFrom(const ReaderFacts& f) {
    // An offset past the end leaves 0 bytes instead of a negative difference: with 1000 bytes,
    // offset 900 leaves 100 and offset 1200 leaves 0.
    return Num(f.offset > f.fileSize ? 0 : f.fileSize - f.offset);
}

std::string Reason(blp::Status status, const ReaderFacts& f) {
    using blp::Status;
    const bool blp1 = f.version == 1;
    switch (status) {
    case Status::Ok:
        return "it decodes";
    // The size named depends on how far reading got: a BLP1 file of 150 bytes is told it needs
    // 156, one of 100 bytes that it needs 148.
    case Status::ShortHeader:
        // The plug-in reads 148 bytes before it knows the version.
        if (blp1 && f.fileSize >= 148)
            return "the file has " + Num(f.fileSize) + " bytes; the BLP1 header needs 156";
        return "the file has " + Num(f.fileSize) + " bytes; the header needs 148";
    case Status::BadMagic:
        if (f.blp0)
            return "BLP0 keeps its mip levels in separate files; only BLP1 and BLP2 are read";
        return "the magic is \"" + f.magic + "\", not \"BLP2\"";
    // Both totals are the header plus a palette of 1024 bytes: 156 + 1024 = 1180 for BLP1 and 148
    // + 1024 = 1172 otherwise.
    case Status::ShortPalette:
        return "the file ends inside the palette block (" + Num(f.fileSize) + " of " +
               (blp1 ? "1180" : "1172") + " bytes)";
    // The length field takes the 4 bytes after the 156-byte header, hence 160, which is also where
    // the JPEG header starts.
    case Status::ShortJpegHeader:
        return "the file ends before the JPEG header's length (" + Num(f.fileSize) +
               " of 160 bytes)";
    case Status::JpegHeaderPastEnd:
        return "the JPEG header claims " + Num(f.jpegHeaderLength) +
               " bytes at offset 160; the file holds " +
               Num(f.fileSize > 160 ? f.fileSize - 160 : 0) + " from there";
    case Status::UnknownCompression:
        return "compression " + Num(f.compression) + " has no decoder (0 is JPEG, 1 palette)";
    case Status::BadDimensions:
        return Num(f.width) + " x " + Num(f.height) +
               " is no decodable size (zero, negative as int32, or 2 GiB or more as RGBA)";
    case Status::LevelTooShort:
        return "level 0 has " + Num(f.claimed) + " bytes; its " +
               (blp1 ? "palette content" : "encoding") + " needs " + Num(f.needed);
    case Status::LevelPastEnd:
        return "level 0 claims " + Num(f.claimed) + " bytes at offset " + Num(f.offset) +
               "; the file holds " + HoldsFrom(f) + " from there";
    case Status::OffsetOutOfRange:
        return "level 0 is at offset " + Num(f.offset) + ", beyond what a seek can reach";
    // For BLP1 the limit applies to the JPEG header and level 0 together, so their sum is
    // reported; otherwise to level 0 alone.
    case Status::TooLarge:
        if (blp1)
            return "the JPEG header and level 0 together are " +
                   Num(f.jpegHeaderLength + f.claimed) +
                   " bytes; the reader reads at most 2147483647 at once";
        return "level 0 claims " + Num(f.claimed) +
               " bytes; the reader reads at most 2147483647 at once";
    // cause continues the sentence, so it has to be worded as a predicate of "level 0".
    case Status::BadJpeg:
        return "level 0 " + f.cause;
    // Listed instead of a default label so that a compiler can warn when a new status is not
    // handled; these take the library's general description below.
    case Status::NotPowerOfTwo:
    case Status::FileTooLarge:
    case Status::BadChoice:
    case Status::ChainMismatch:
        break;
    }
    return blp::Describe(status);
}

} // namespace

ReaderVerdict Refusal(blp::Status status, const ReaderFacts& facts) {
    ReaderVerdict verdict;
    verdict.status = status;
    verdict.code = HostCodeOf(status);
    // The name is looked up from the code, so code must be set first.
    verdict.codeName = HostCodeName(int16_t(verdict.code));
    verdict.reason = Reason(status, facts);
    return verdict;
}

std::string RefusalText(const ReaderVerdict& verdict) {
    return "the reader refuses it: " + verdict.reason + " (" + verdict.codeName + ", " +
           std::to_string(verdict.code) + ")";
}

} // namespace blpconv
