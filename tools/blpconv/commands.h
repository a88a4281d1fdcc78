#pragma once
// Runs a parsed command line; returns the exit code (0 all done, 1 some file failed).
#include "cli.h"

namespace blpconv {

int RunCommand(const CliOptions& options);

} // namespace blpconv
