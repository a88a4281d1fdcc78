// blpconv: the BLP2 converter's entry point.
#include "cli.h"
#include "commands.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const blpconv::ParseOutcome parsed = blpconv::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "blpconv: %s (see blpconv --help)\n", parsed.error.c_str());
        return 2;
    }
    try {
        return blpconv::RunCommand(parsed.options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "blpconv: %s\n", e.what());
        return 1;
    }
}
