/*
 * Renders one BlpReport in two ways, as indented text and as a single line of JSON, without
 * touching the file itself. Both forms first ask whether a full header was there and then which
 * version it has, because that decides which header fields mean something. The text leaves out
 * parts that do not apply, while the JSON keeps its top-level keys in every case, so that a
 * program can rely on them. The local helpers supply names for numeric codes, the BLP1 header in
 * both forms, the text verdict and string arrays.
 */
#include "info_format.h"

#include "json.h"

#include <cstdio>

namespace blpconv {
namespace {

// An unlisted value is no error here: InfoText prints the number beside the name, so "unknown"
// loses nothing.
const char* EncodingName(uint8_t encoding) {
    switch (encoding) {
    case blp::kBlp2Palette:
        return "palette";
    case blp::kBlp2Dxt:
        return "DXT";
    case blp::kBlp2Bgra:
        return "BGRA";
    default:
        return "unknown";
    }
}

// Both forms print the raw compression number next to this name.
const char* ContentName(uint32_t compression) {
    switch (compression) {
    case blp::kBlp1Jpeg:
        return "JPEG";
    case blp::kBlp1Palette:
        return "palette";
    default:
        return "unknown";
    }
}

std::string Blp1HeaderText(const BlpReport& report) {
    const blp::Blp1Header& h = report.info.blp1;
    std::string out = "  header: BLP1, compression " + std::to_string(h.compression) + " (" +
                      ContentName(h.compression) + "), alphaBits " + std::to_string(h.alphaBits) +
                      ", extra " + std::to_string(h.extra) + ", hasMipmaps " +
                      std::to_string(h.hasMipmaps) + ", " + std::to_string(h.width) + " x " +
                      std::to_string(h.height) + "\n";
    // Tests whether a length is present, not whether it is non-zero: a present length of 0 still
    // prints the line.
    if (report.info.jpegHeaderLength)
        out += "  JPEG header: " + std::to_string(*report.info.jpegHeaderLength) + " bytes at " +
               std::to_string(blp::kBlp1JpegHeaderAt) + ", shared by every level\n";
    return out;
}

// Unlike the text, this always writes jpegHeaderLength, with 0 when there is none, so a reader of
// the JSON cannot tell an absent length from a length of 0.
std::string Blp1HeaderJson(const BlpReport& report) {
    const blp::Blp1Header& h = report.info.blp1;
    return "{\"magic\":\"BLP1\",\"compression\":" + std::to_string(h.compression) +
           ",\"content\":" + JsonString(ContentName(h.compression)) +
           ",\"alphaBits\":" + std::to_string(h.alphaBits) +
           ",\"extra\":" + std::to_string(h.extra) +
           ",\"hasMipmaps\":" + std::to_string(h.hasMipmaps) +
           ",\"width\":" + std::to_string(h.width) + ",\"height\":" + std::to_string(h.height) +
           ",\"jpegHeaderLength\":" + std::to_string(report.info.jpegHeaderLength.value_or(0)) +
           "}";
}

// `reason` has two roles: how level 0 is decoded on success, and why the file is refused
// otherwise. The wording around it has to fit both.
std::string ReaderLine(const ReaderVerdict& reader) {
    if (reader.decodes)
        return "decodes level 0 from offset " + std::to_string(reader.level0Offset) + " as " +
               reader.reason;
    return "refuses with " + reader.codeName + " (" + std::to_string(reader.code) +
           "): " + reader.reason;
}

std::string JsonList(const std::vector<std::string>& items) {
    std::string out = "[";
    // The comma goes before each item but the first, so an empty list gives "[]" and two items
    // give ["a","b"].
    for (size_t i = 0; i < items.size(); ++i)
        out += (i ? "," : "") + JsonString(items[i]);
    return out + "]";
}

} // namespace

std::string InfoText(const std::string& file, const BlpReport& report) {
    std::string out = file + ": " + std::to_string(report.fileSize) + " bytes\n";
    const blp::FileInfo& info = report.info;
    const blp::BLPHeader& h = info.header;
    // Must come first, as the header fields are not usable in a file that is too short. The
    // version can still be known from the magic; an absent version compares unequal to Blp1 and so
    // takes the "missing" line.
    if (!info.hasHeader) {
        out += info.version == blp::Version::Blp1
                   ? "  header: BLP1, cut short (the file is shorter than " +
                         std::to_string(blp::kBlp1HeaderSize) + " bytes)\n"
                   : "  header: missing (the file is shorter than " +
                         std::to_string(blp::kHeaderSize) + " bytes)\n";
    } else if (!info.version) {
        out += "  header: magic \"" + blp::MagicText(info) + "\", not a BLP1 or BLP2 file\n";
    } else {
        // The level table, layout, problems and notes belong to this branch alone; a cut or
        // unrecognised header goes straight to the reader line.
        if (info.version == blp::Version::Blp1)
            out += Blp1HeaderText(report);
        else
            out += "  header: BLP2, type " + std::to_string(h.type) + ", encoding " +
                   std::to_string(h.encoding) + " (" + EncodingName(h.encoding) + "), alphaDepth " +
                   std::to_string(h.alphaDepth) + ", alphaType " + std::to_string(h.alphaType) +
                   ", hasMips " + std::to_string(h.hasMips) + ", " + std::to_string(h.width) +
                   " x " + std::to_string(h.height) + "\n";
        out += "  level      offset        size      needed  pixels\n";
        for (const blp::LevelEntry& level : info.levels) {
            // Room to spare: with 32-bit values and a 64-bit `needed` a row takes at most 83
            // characters. The field widths 5, 11, 11 and 11 match the heading above, so change
            // them together.
            char row[160];
            std::snprintf(row, sizeof row, "  %5u %11u %11u %11llu  %u x %u\n", level.index,
                          level.offset, level.length, static_cast<unsigned long long>(level.needed),
                          level.width, level.height);
            out += row;
        }
        // Only problems make the layout inconsistent; notes are listed below without affecting
        // this line.
        out += report.problems.empty()
                   ? "  layout: consistent\n"
                   : "  layout: " + std::to_string(report.problems.size()) + " problem(s)\n";
        for (const std::string& problem : report.problems)
            out += "    problem: " + problem + "\n";
        for (const std::string& note : report.notes)
            out += "    note: " + note + "\n";
    }
    // Printed in every case, so even a file without a usable header shows what the reader does
    // with it.
    return out + "  reader: " + ReaderLine(report.reader) + "\n";
}

std::string InfoJson(const std::string& file, const BlpReport& report) {
    const blp::FileInfo& info = report.info;
    const blp::BLPHeader& h = info.header;
    std::string out = "{\"file\":" + JsonString(file) +
                      ",\"fileSize\":" + std::to_string(report.fileSize) + ",\"header\":";
    if (!info.hasHeader) {
        out += "null";
    } else if (info.version == blp::Version::Blp1) {
        out += Blp1HeaderJson(report);
    } else {
        // An unrecognised magic lands here too, with the remaining fields printed as the header
        // holds them, whereas the text form shows just the magic. JsonString keeps quotes and
        // control bytes in that magic from breaking the JSON.
        out +=
            "{\"magic\":" + JsonString(blp::MagicText(info)) +
            ",\"type\":" + std::to_string(h.type) + ",\"encoding\":" + std::to_string(h.encoding) +
            ",\"alphaDepth\":" + std::to_string(h.alphaDepth) +
            ",\"alphaType\":" + std::to_string(h.alphaType) +
            ",\"hasMips\":" + std::to_string(h.hasMips) + ",\"width\":" + std::to_string(h.width) +
            ",\"height\":" + std::to_string(h.height) + "}";
    }
    out += ",\"levels\":[";
    for (size_t i = 0; i < info.levels.size(); ++i) {
        const blp::LevelEntry& level = info.levels[i];
        // The std::string is needed because + cannot join two plain character pointers.
        out += std::string(i ? "," : "") + "{\"level\":" + std::to_string(level.index) +
               ",\"offset\":" + std::to_string(level.offset) +
               ",\"size\":" + std::to_string(level.length) +
               ",\"needed\":" + std::to_string(level.needed) +
               ",\"width\":" + std::to_string(level.width) +
               ",\"height\":" + std::to_string(level.height) + "}";
    }
    // An empty problem list is not enough: a cut or unrecognised file has no checked layout and
    // must not count as consistent.
    const bool consistent = info.version && info.hasHeader && report.problems.empty();
    out += std::string("],\"consistent\":") + (consistent ? "true" : "false") +
           ",\"problems\":" + JsonList(report.problems) + ",\"notes\":" + JsonList(report.notes);
    const ReaderVerdict& reader = report.reader;
    // The two shapes share only `decodes`, so a program has to look at that before it asks for
    // offset, planes and how, or for code, codeName and reason.
    if (reader.decodes) {
        out += ",\"reader\":{\"decodes\":true,\"offset\":" + std::to_string(reader.level0Offset) +
               ",\"planes\":" + std::to_string(reader.planes) +
               ",\"how\":" + JsonString(reader.reason) + "}";
    } else {
        out += ",\"reader\":{\"decodes\":false,\"code\":" + std::to_string(reader.code) +
               ",\"codeName\":" + JsonString(reader.codeName) +
               ",\"reason\":" + JsonString(reader.reason) + "}";
    }
    // The one raw newline of the output; those inside strings are escaped, so several reports stay
    // one per line.
    return out + "}\n";
}

} // namespace blpconv
