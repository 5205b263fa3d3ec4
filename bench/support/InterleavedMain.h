#pragma once
// A benchmark main that runs the repetitions of every benchmark in random
// interleaved order (unless the command line sets the flag itself). The two
// sides of a pair then share the machine's busy and quiet moments, instead of
// one side running all its repetitions through a busy stretch (on a shared
// machine that alone moved a ratio by half).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace krel::bench {

inline int InterleavedMain(int argc, char** argv) {
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    bool given = false;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_enable_random_interleaving", 38) == 0) given = true;
    if (!given) args.insert(args.begin() + (argc > 0 ? 1 : 0), interleave);
    int n = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace krel::bench

#define KREL_BENCHMARK_INTERLEAVED_MAIN() \
    int main(int argc, char** argv) { return krel::bench::InterleavedMain(argc, argv); }
