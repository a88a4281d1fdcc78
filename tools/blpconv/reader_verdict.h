#pragma once
// The plug-in's answer to a file, told in words: the codec's status, the host code the plug-in
// gives it, and the numbers that explain it.
#include "BLP/Status.h"

#include <cstdint>
#include <string>

namespace blpconv {

// The reader's answer to a file: it decodes level 0, or it refuses with a host error code.
struct ReaderVerdict {
    bool decodes = false;
    blp::Status status = blp::Status::ShortHeader;
    int code = 0;         // host error number when refused
    std::string codeName; // readErr, writErr, eofErr, formatCannotRead
    std::string reason;   // why it refuses, or how it decodes
    uint32_t level0Offset = 0;
    int planes = 0; // 3 or 4 when it decodes
};

// What a reason may quote of the file; a field counts only for the statuses that quote it.
struct ReaderFacts {
    int version = 2; // 2 or 1: which header's sizes apply
    uint64_t fileSize = 0;
    std::string magic; // as MagicText shows it
    bool blp0 = false;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t compression = 0; // BLP1
    uint64_t offset = 0;      // of level 0
    uint64_t claimed = 0;     // level 0's length in the table
    uint64_t needed = 0;      // bytes its encoding needs
    uint32_t jpegHeaderLength = 0;
    std::string cause; // the decoder's own words, for BadJpeg
};

// A refusal for any status but Ok: the plug-in's code and its name, and the reason.
ReaderVerdict Refusal(blp::Status status, const ReaderFacts& facts);

// A verdict as one line: "the reader refuses it: REASON (NAME, CODE)".
std::string RefusalText(const ReaderVerdict& verdict);

} // namespace blpconv
