// tessel-bench: the scenes' per-frame work, the cube draw's submission and
// the offline music mix. Besides Google Benchmark's own flags it takes
// --summary_json=PATH, where it writes the medians under the plain names.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench_registry.h"
#include "bench_summary.h"

int main(int argc, char** argv) {
    std::string summaryPath;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        constexpr const char* Flag = "--summary_json=";
        if (std::strncmp(argv[i], Flag, std::strlen(Flag)) == 0) {
            summaryPath = argv[i] + std::strlen(Flag);
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;

    RegisterSceneBenchmarks();
    RegisterDrawBenchmarks();
    RegisterMusicBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintTable();
    if (!summaryPath.empty() && !reporter.WriteJson(summaryPath)) {
        std::fprintf(stderr, "tessel-bench: cannot write %s\n", summaryPath.c_str());
        return 1;
    }
    return 0;
}
