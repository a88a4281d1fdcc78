#pragma once
// The one way to read a BLP file, for every front end: what the file is, metadata first
// (version, sides, content, the level table and the verdict on level 0), then any level decoded
// on demand. Over a byte source, so a host's file, a file on disk and a file in memory are read
// alike and judged alike.
#include "BLP/Blp1Header.h"
#include "BLP/Header.h"
#include "BLP/LevelImage.h"
#include "BLP/SaveRequest.h"
#include "BLP/Status.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace blp {

// Where a reader takes a file's bytes from.
class ByteSource {
  public:
    ByteSource() = default;
    // Fetch reads into `storage`, which may outlive the source and serve the next one: fresh
    // memory is costly on some systems (a 16 MiB level takes about 12 ms more under Wine).
    explicit ByteSource(std::vector<uint8_t>& storage) : fetched_(&storage) {}
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;
    virtual ~ByteSource() = default;
    // Reads `count` bytes at `offset` into `to`: false when they could not all be read.
    virtual bool Read(uint64_t offset, size_t count, uint8_t* to) = 0;
    // The file's length in bytes: false when it cannot be told.
    virtual bool Length(uint64_t& length) = 0;
    // The `count` bytes at `offset`, valid until the next Fetch: read into storage the source
    // keeps, or where the source already holds them. Null when they cannot all be read.
    virtual const uint8_t* Fetch(uint64_t offset, size_t count);

  private:
    std::vector<uint8_t> own_;
    std::vector<uint8_t>* fetched_ = &own_;
};

// A file held whole in memory; Fetch hands out its own bytes.
class MemorySource final : public ByteSource {
  public:
    MemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Read(uint64_t offset, size_t count, uint8_t* to) override;
    bool Length(uint64_t& length) override;
    const uint8_t* Fetch(uint64_t offset, size_t count) override;

  private:
    const uint8_t* data_;
    size_t size_;
};

// Where a level is read and how long the table says it is.
struct LevelLocation {
    Status status = Status::Ok; // Ok, or why the reader does not take the level from there
    uint64_t offset = 0;
    uint32_t length = 0;
};

// An entry of the level table in use (an offset or a length that is not 0).
struct LevelEntry {
    uint32_t index = 0;
    uint32_t width = 0; // level 0's sides halved `index` times, each at least 1
    uint32_t height = 0;
    uint32_t offset = 0; // the table's entries
    uint32_t length = 0;
    uint64_t needed = 0;        // bytes the content needs at these sides; 0: no fixed length (JPEG)
    Status status = Status::Ok; // whether the reader takes the level, before decoding it
};

struct FileInfo {
    // The verdict on level 0 as far as it can be told without decoding: Ok, or the first reason
    // the reader refuses the file.
    Status status = Status::ShortHeader;
    // The verdict on what every level needs (header, palette or JPEG header, sides); a mip can
    // be decoded when it is Ok, whatever level 0's own location says.
    Status fileStatus = Status::ShortHeader;

    bool lengthKnown = false;
    uint64_t fileLength = 0;
    bool hasMagic = false; // the file holds the four bytes of `magic`
    std::array<uint8_t, 4> magic{};
    std::optional<Version> version; // by the magic: "BLP2" or "BLP1"
    bool hasHeader = false;         // the file holds a whole header: 148 bytes, 156 for BLP1

    BLPHeader header; // BLP2
    Blp1Header blp1;  // BLP1
    Palette palette;  // palette content, as stored
    // BLP1 JPEG content, once read: the length of the header every level's stream starts with.
    std::optional<uint32_t> jpegHeaderLength;

    uint32_t width = 0;
    uint32_t height = 0;
    int planes = 0;         // what every level decodes to: 3 RGB, 4 RGBA
    size_t chainLength = 0; // the levels of a whole chain of these sides, down to 1 x 1

    // JPEG content: a level's stream is judged only as it is decoded, so `status` Ok does not
    // yet say that level 0 decodes.
    bool judgedWhenDecoded = false;
    LevelLocation level0;             // where level 0 is read, told even when it is refused
    uint64_t defaultLevel0Offset = 0; // where level 0 lies when the table does not say
    std::vector<LevelEntry> levels;   // the table's entries in use, in table order
};

// The decoder's verdict on one level, with its own words when it has them (a JPEG's faults).
struct LevelOutcome {
    Status status = Status::Ok;
    std::string cause;
};

// What a host asks before it opens a file: whether the first 148 bytes can be read
// (ShortHeader) and start with "BLP2" or "BLP1" (BadMagic).
Status IdentifyFile(ByteSource& source);

// Everything but the pixels, in one pass from the start: the magic, the header, the palette or
// the JPEG header's length, then where level 0 lies. Reads nothing past what the verdicts need.
FileInfo ReadFileInfo(ByteSource& source);

// IdentifyFile, then ReadFileInfo, as a host opens a file: a file IdentifyFile refuses gets its
// verdict.
FileInfo OpenFile(ByteSource& source);

// Decodes level `level` into `out` (sides, planes and rows top to bottom, RGB or RGBA): level
// 0 from where the reader takes it, a mip from its table entries. A refusal before decoding
// leaves `out` as it was; a failed read or decode leaves its pixels empty.
LevelOutcome DecodeLevel(ByteSource& source, const FileInfo& info, uint32_t level, LevelImage& out);

// One line on why level `level` is refused, from the facts of `info` and `outcome`.
std::string DescribeRefusal(const FileInfo& info, uint32_t level, const LevelOutcome& outcome);

// How level 0 decodes: "DXT5, RGBA", "palette indices with a 4-bit alpha plane, RGBA", ...
std::string DescribeDecoding(const FileInfo& info);

// The file's magic, printable bytes as they are and the others as \xNN.
std::string MagicText(const FileInfo& info);

} // namespace blp
