#pragma once
// What the codec says of a file, a level or a save: Ok, or the one reason it is refused.
namespace blp {

enum class Status {
    Ok,
    ShortHeader,        // the file ends inside the header
    BadMagic,           // neither "BLP2" nor "BLP1" ("BLP0" keeps its levels in other files)
    ShortPalette,       // the file ends inside the palette block
    ShortJpegHeader,    // BLP1: the file ends before the shared JPEG header's length
    JpegHeaderPastEnd,  // BLP1: the shared JPEG header runs past the end of the file
    UnknownCompression, // BLP1: compression neither JPEG nor palette
    BadDimensions,      // a side zero or negative as int32, or RGBA of 2 GiB or more
    NotPowerOfTwo,      // a side of a save that does not halve down to 1
    LevelTooShort,      // fewer level bytes than the encoding needs
    LevelPastEnd,       // the level runs past the end of the file
    OffsetOutOfRange,   // level 0 lies beyond what a 32-bit seek reaches
    TooLarge,           // more bytes than one read carries
    FileTooLarge,       // a save beyond the header's 32-bit offsets or the reader's size limit
    BadJpeg,            // BLP1: a stream libjpeg refuses, or not of the level's size
    NotInTable,         // a mip level the level table does not name
    UnknownLength,      // the file's length, which the bounds are judged by, cannot be told
    ReadFailed,         // the source could not deliver bytes the file holds
    BadChoice,          // a save request the writer does not take
    ChainMismatch,      // levels given for a save that are not level 0's chain
};

// One line for the user, the same for every front end.
const char* Describe(Status status);

} // namespace blp
