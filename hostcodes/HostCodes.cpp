#include "HostCodes.h"

#include "PIErrors.h"

int16_t HostCodeOf(blp::Status status) {
    using blp::Status;
    switch (status) {
    case Status::Ok:
        return noErr;
    // The reads that would fetch these bytes come back short.
    case Status::ShortHeader:
    case Status::ShortPalette:
    case Status::ShortJpegHeader:
    case Status::ReadFailed:
        return readErr;
    case Status::BadMagic:
    case Status::UnknownCompression:
    case Status::BadDimensions:
    case Status::LevelTooShort:
    case Status::BadJpeg:
    case Status::NotInTable:
        return formatCannotRead;
    // Bytes past the end, or more than one read carries.
    case Status::JpegHeaderPastEnd:
    case Status::LevelPastEnd:
    case Status::TooLarge:
    // A length that cannot be told proves nothing about the level: as for one past the end.
    case Status::UnknownLength:
        return eofErr;
    // What a failed seek reports.
    case Status::OffsetOutOfRange:
        return writErr;
    case Status::NotPowerOfTwo:
        return errReportString;
    // Saves that WriteStart's own checks let through only when a host skips OptionsPrepare.
    case Status::BadChoice:
    case Status::ChainMismatch:
    case Status::FileTooLarge:
        return paramErr;
    }
    return paramErr;
}

const char* HostCodeName(int16_t code) {
    switch (code) {
    case readErr:
        return "readErr";
    case writErr:
        return "writErr";
    case eofErr:
        return "eofErr";
    case formatCannotRead:
        return "formatCannotRead";
    default:
        return "error";
    }
}
