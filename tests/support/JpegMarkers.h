/*
 * Walks a JPEG byte stream from SOI to EOI and collects what its headers declare, without decoding
 * any coefficients. One cursor moves from marker to marker: each segment's length gives the next
 * position, except after a scan header, where the data is searched for the next marker. Tables,
 * components and scans are appended to a single result in stream order. The first broken rule ends
 * the walk, so a caller should look at the error text before relying on the rest.
 */
#pragma once
// A strict reading of a JPEG stream's markers, written from the JPEG standard's syntax for
// tests of what the BLP1 writer makes: every segment's length checked, the frame, scan, table
// segments taken apart, the entropy-coded data walked (FF 00 stuffing, RSTn), and nothing
// allowed after EOI.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace blptest {

struct JpegFrameComponent {
    int id = 0;
    int h = 0; // sampling factors
    int v = 0;
    int tq = 0; // quantisation table
};

struct JpegScanComponent {
    int id = 0;
    int td = 0; // DC and AC Huffman tables
    int ta = 0;
};

// The sum of counts equals the size of values: counts[b] is the number of codes that are b + 1
// bits long, and values lists their symbols from the shortest codes to the longest.
struct JpegHuffmanTable {
    int tableClass = 0; // 0 DC, 1 AC
    int id = 0;
    std::array<uint8_t, 16> counts{};
    std::vector<uint8_t> values;
};

struct JpegQuantTable {
    int precision = 0; // 0: 8-bit entries
    int id = 0;
    std::array<uint16_t, 64> entries{}; // row by row (the stream stores them in zigzag order)
};

// The position in the 8 x 8 block, row by row, of the k-th coefficient in zigzag order.
constexpr int kZigzagToNatural[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// After a failure the fields keep whatever was read before it, so a filled field alone does not
// mean the stream was valid.
struct JpegStructure {
    std::string error;            // empty when the stream parses
    std::vector<uint8_t> markers; // the second byte of every marker, in order, RSTn left out
    int frameMarker = 0;          // 0xC0: baseline
    int precision = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<JpegFrameComponent> components;
    std::vector<std::vector<JpegScanComponent>> scans;
    // They stay at -1 until a scan header has been read, which keeps "no scan" apart from a real
    // 0.
    int ss = -1, se = -1, ah = -1, al = -1; // of the first scan
    std::vector<JpegQuantTable> quantTables;
    std::vector<JpegHuffmanTable> huffmanTables;
};

inline JpegStructure ParseJpeg(const uint8_t* data, size_t size) {
    JpegStructure jpeg;
    // Captures the result by reference and returns a copy of it, so each early return carries the
    // error together with the partial parse.
    auto fail = [&jpeg](const std::string& what, size_t at) {
        jpeg.error = what + " at byte " + std::to_string(at);
        return jpeg;
    };
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return fail("no SOI", 0);
    jpeg.markers.push_back(0xD8);
    size_t at = 2;
    bool frameSeen = false;
    while (true) {
        if (at + 2 > size) return fail("the stream ends before EOI", at);
        if (data[at] != 0xFF) return fail("a marker was expected", at);
        const uint8_t marker = data[at + 1];
        // Recorded before it is checked, so after a failure the last entry can be the marker that
        // was refused.
        jpeg.markers.push_back(marker);
        if (marker == 0xD9) {
            // EOI must be the last two bytes. Requiring a scan here also requires a frame, since a
            // scan without one is refused below.
            if (at + 2 != size) return fail("bytes after EOI", at + 2);
            if (jpeg.scans.empty()) return fail("EOI before any scan", at);
            return jpeg;
        }
        const bool standalone = marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
        if (standalone || marker == 0xFF || marker == 0x00)
            return fail("marker FF " + std::to_string(marker) + " out of place", at);
        if (at + 4 > size) return fail("a segment length runs past the end", at);
        // The length is big-endian and counts its own two bytes but not the marker. A quantisation
        // table of 8-bit entries has length 67: 2 for the length, 1 for the table's header byte
        // and 64 entries.
        const size_t length = size_t(data[at + 2]) << 8 | data[at + 3];
        // The lower bound must hold before 2 is subtracted below, or the unsigned body size would
        // wrap to a huge value.
        if (length < 2 || at + 2 + length > size) return fail("a segment runs past the end", at);
        const uint8_t* body = data + at + 4;
        const size_t bodySize = length - 2;
        // C4, C8 and CC lie in the frame header range but are not frame headers. C4 has its own
        // branch; the other two fall through to the final refusal.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            if (frameSeen) return fail("a second frame header", at);
            frameSeen = true;
            jpeg.frameMarker = marker;
            if (bodySize < 6) return fail("a short frame header", at);
            jpeg.precision = body[0];
            jpeg.height = uint32_t(body[1]) << 8 | body[2];
            jpeg.width = uint32_t(body[3]) << 8 | body[4];
            const size_t count = body[5];
            // An exact match, so neither missing nor surplus bytes pass: three components need 6 +
            // 9 = 15 body bytes.
            if (bodySize != 6 + 3 * count) return fail("the frame header's length", at);
            for (size_t i = 0; i < count; ++i) {
                const uint8_t* c = body + 6 + 3 * i;
                // The sampling byte holds two 4-bit numbers, so 0x21 gives h = 2 and v = 1.
                jpeg.components.push_back({c[0], c[1] >> 4, c[1] & 15, c[2]});
            }
        } else if (marker == 0xC4) {
            size_t i = 0;
            // One segment may hold several tables back to back, each taking 17 + total bytes; the
            // loop ends only when they fill the body exactly.
            while (i < bodySize) {
                if (i + 17 > bodySize) return fail("a short Huffman table", at);
                JpegHuffmanTable table;
                table.tableClass = body[i] >> 4;
                table.id = body[i] & 15;
                size_t total = 0;
                for (size_t b = 0; b < 16; ++b) {
                    table.counts[b] = body[i + 1 + b];
                    total += table.counts[b];
                }
                // Sixteen byte-sized counts can add up to 4080, so the sum is checked against the
                // 256 possible symbols and the bytes left before any value is copied.
                if (total > 256 || i + 17 + total > bodySize)
                    return fail("a Huffman table's length", at);
                table.values.assign(body + i + 17, body + i + 17 + total);
                jpeg.huffmanTables.push_back(table);
                i += 17 + total;
            }
        } else if (marker == 0xDB) {
            size_t i = 0;
            while (i < bodySize) {
                JpegQuantTable table;
                table.precision = body[i] >> 4;
                table.id = body[i] & 15;
                const size_t entryBytes = table.precision == 0 ? 1 : 2;
                if (i + 1 + 64 * entryBytes > bodySize)
                    return fail("a short quantisation table", at);
                // The stream's index e is mapped to its place in the block: e = 2 is stored at
                // entry 8, the start of the second row.
                for (size_t e = 0; e < 64; ++e)
                    table.entries[size_t(kZigzagToNatural[e])] =
                        entryBytes == 1 ? body[i + 1 + e]
                                        : uint16_t(body[i + 1 + 2 * e] << 8 | body[i + 2 + 2 * e]);
                jpeg.quantTables.push_back(table);
                i += 1 + 64 * entryBytes;
            }
        } else if (marker == 0xDA) {
            if (!frameSeen) return fail("a scan before the frame header", at);
            if (bodySize < 1) return fail("a short scan header", at);
            const size_t count = body[0];
            // One count byte, two bytes per component and three closing bytes: a scan of three
            // components has a body of 10.
            if (bodySize != 1 + 2 * count + 3) return fail("the scan header's length", at);
            std::vector<JpegScanComponent> scan;
            for (size_t i = 0; i < count; ++i)
                scan.push_back({body[1 + 2 * i], body[2 + 2 * i] >> 4, body[2 + 2 * i] & 15});
            if (jpeg.scans.empty()) {
                const uint8_t* tail = body + 1 + 2 * count;
                jpeg.ss = tail[0];
                jpeg.se = tail[1];
                jpeg.ah = tail[2] >> 4;
                jpeg.al = tail[2] & 15;
            }
            jpeg.scans.push_back(scan);
            // Entropy-coded data up to the next marker that is not a stuffed byte or RSTn.
            at += 2 + length;
            // Stepping one byte at a time is enough, because the 00 or RSTn byte after a skipped
            // FF is not itself FF. If no marker follows, the loop stops near the end and the next
            // pass reports the missing EOI.
            while (at + 1 < size && !(data[at] == 0xFF && data[at + 1] != 0x00 &&
                                      !(data[at + 1] >= 0xD0 && data[at + 1] <= 0xD7)))
                ++at;
            // The cursor already stands on the next marker; falling through would add the segment
            // length a second time.
            continue;
        } else if (marker != 0xDD && marker != 0xFE && !(marker >= 0xE0 && marker <= 0xEF)) {
            return fail("marker FF " + std::to_string(marker) + " is none a baseline stream has",
                        at);
        }
        at += 2 + length;
    }
}

} // namespace blptest
