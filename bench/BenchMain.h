#pragma once
// The main of the benchmark programs that read the photographs: a missing image ends the run
// with its message instead of an uncaught exception.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>

namespace bench {

inline int RunBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
