// blpconv: the BLP converter's entry point.
#include "cli.h"
#include "commands.h"
#include "platform.h"
#include "wildcards.h"

#include <exception>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args = blpconv::CommandLineArguments(argc, argv);
#ifdef _WIN32
    // cmd.exe hands wildcards over as typed; POSIX shells have expanded them.
    const blpconv::ParseOutcome parsed = blpconv::ParseCommandLine(args, blpconv::ExpandWildcard);
#else
    const blpconv::ParseOutcome parsed = blpconv::ParseCommandLine(args);
#endif
    if (!parsed.error.empty()) {
        blpconv::PrintText(stderr, "blpconv: " + parsed.error + " (see blpconv --help)\n");
        return 2;
    }
    try {
        return blpconv::RunCommand(parsed.options);
    } catch (const std::exception& e) {
        blpconv::PrintText(stderr, std::string("blpconv: ") + e.what() + "\n");
        return 1;
    }
}
