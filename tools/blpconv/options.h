#pragma once
// blpconv's options, each declared once: the parser and the help pages both read kOptions.
#include "cli.h"

#include <cstddef>
#include <string>

namespace blpconv {

// Bit of a command in OptionSpec::commands.
constexpr unsigned CommandBit(Command command) {
    return 1u << unsigned(command);
}

struct OptionSpec {
    const char* name;      // "--level"
    const char* shortName; // "-j", or nullptr
    const char* valueName; // "K" in "--level K"; nullptr: a flag that takes no value
    unsigned commands;     // CommandBit()s of the commands that take it
    bool batchOnly;        // given without -o OUTDIR it is a usage error
    // Stores the value into `options`; returns a usage error or "". `spelled` is the name as
    // the user wrote it, for the message.
    std::string (*apply)(CliOptions& options, const std::string& spelled, const std::string& value);
    const char* help; // for the command's help page; lines after the first are indented
};

// Every option, in the order the help pages list them; a range for `for (... : kOptions)`.
struct OptionList {
    const OptionSpec* first;
    size_t count;
    const OptionSpec* begin() const { return first; }
    const OptionSpec* end() const { return first + count; }
};
extern const OptionList kOptions;

// The option `name` ("--jobs", "-j") is, or nullptr.
const OptionSpec* FindOption(const std::string& name);

} // namespace blpconv
