/*
 * Acts as a Google Benchmark console reporter that records each non-aggregate run's per-iteration
 * CPU and real times in microseconds. The times are keyed by benchmark function name and kept in
 * the order each name was first reported. The console shows only single runs and median
 * aggregates, while the stored samples feed PrintTable's per-scene table and WriteJson's file.
 * Both of those work out medians on demand, so they belong after RunSpecifiedBenchmarks has
 * reported every run. Names split at the first slash into a group and a subject, and each shipped
 * median is set against the reference median of the same subject.
 */
#include "bench_summary.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "render/simd_level.h"

namespace {
// Taken by value so the sort leaves the caller's samples alone; for example {3,1,2} gives 2 and
// {4,1,3,2} gives 2.5. The -1 on empty input is the "not run" mark that callers test for.
double Median(std::vector<double> values) {
    if (values.empty()) return -1.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// A unit outside the four cases falls through and is returned unchanged.
double ToMicroseconds(double value, benchmark::TimeUnit unit) {
    switch (unit) {
        case benchmark::kNanosecond:
            return value * 1e-3;
        case benchmark::kMicrosecond:
            return value;
        case benchmark::kMillisecond:
            return value * 1e3;
        case benchmark::kSecond:
            return value * 1e6;
    }
    return value;
}

// "scene/SeaScene" -> "SeaScene"; "scene-avx2/SeaScene" -> "SeaScene".
std::string Subject(const std::string& name) {
    const std::size_t slash = name.find('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}
// With no slash, find gives npos and substr returns the whole name.
std::string Group(const std::string& name) {
    return name.substr(0, name.find('/'));
}
}  // namespace

void SummaryReporter::ReportRuns(const std::vector<Run>& runs) {
    // On the console, repeated benchmarks show their median only.
    std::vector<Run> shown;
    // A run repeated five times arrives as five iteration runs plus aggregates such as mean,
    // median and stddev, and only the median reaches the console; an unrepeated run shows as
    // itself.
    for (const Run& run : runs) {
        if (run.run_type == Run::RT_Iteration ? run.repetitions <= 1
                                              : run.aggregate_name == "median") {
            shown.push_back(run);
        }
    }
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
    for (const Run& run : runs) {
        // Aggregates are left out so that the medians come from the raw repetitions, not from
        // Google Benchmark's own statistics.
        if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
        const std::string name = run.run_name.function_name;
        // This is checked before samples[name] creates the entry, so each name enters order once.
        if (!samples.count(name)) order.push_back(name);
        Samples& s = samples[name];
        s.cpuMicroseconds.push_back(ToMicroseconds(run.GetAdjustedCPUTime(), run.time_unit));
        s.realMicroseconds.push_back(ToMicroseconds(run.GetAdjustedRealTime(), run.time_unit));
    }
}

double SummaryReporter::MedianCpu(const std::string& name) const {
    const auto it = samples.find(name);
    return it == samples.end() ? -1.0 : Median(it->second.cpuMicroseconds);
}

void SummaryReporter::PrintTable() const {
    // Scenes in the order they ran, with every shipped path next to the reference.
    std::vector<std::string> scenes;
    std::vector<std::string> paths;  // "scene" first, then the narrower paths
    std::vector<std::string> others;
    for (const std::string& name : order) {
        const std::string group = Group(name);
        // rfind at position 0 is a prefix test, so it matches both "scene" and "scene-avx2".
        if (group == "reference" || group.rfind("scene", 0) == 0) {
            const std::string scene = Subject(name);
            if (std::find(scenes.begin(), scenes.end(), scene) == scenes.end())
                scenes.push_back(scene);
            if (group != "reference" &&
                std::find(paths.begin(), paths.end(), group) == paths.end()) {
                paths.push_back(group);
            }
        } else {
            others.push_back(name);
        }
    }
    std::printf(
        "\nPer-frame CPU time, median of the repetitions, microseconds "
        "(widest path here: %s)\n",
        SimdLevelName(SupportedSimdLevel()));
    std::printf("%-16s %12s", "scene", "reference");
    for (const std::string& path : paths) std::printf(" %16s %8s", path.c_str(), "ratio");
    std::printf("\n");
    for (const std::string& scene : scenes) {
        const double reference = MedianCpu("reference/" + scene);
        // A missing reference gives -1 from MedianCpu and prints a dash.
        if (reference > 0.0) {
            std::printf("%-16s %12.1f", scene.c_str(), reference);
        } else {
            std::printf("%-16s %12s", scene.c_str(), "-");
        }
        for (const std::string& path : paths) {
            const double shipped = MedianCpu(path + "/" + scene);
            if (shipped <= 0.0) {
                std::printf(" %16s %8s", "-", "-");
            } else if (reference <= 0.0) {
                std::printf(" %16.1f %8s", shipped, "-");
            } else {
                // For example, a reference of 300.0 and a shipped time of 100.0 print 100.0 and
                // 3.0x.
                std::printf(" %16.1f %7.1fx", shipped, reference / shipped);
            }
        }
        std::printf("\n");
    }
    for (const std::string& name : others) {
        std::printf("%-28s %12.1f\n", name.c_str(), MedianCpu(name));
    }
}

bool SummaryReporter::WriteJson(const std::string& path) const {
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (!out) return false;
    char date[64];
    const std::time_t now = std::time(nullptr);
    // The timestamp is local time with its UTC offset, for example 2024-01-02T03:04:05+0100.
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S%z", std::localtime(&now));
    std::fprintf(out, "{\n  \"context\": {\"date\": \"%s\", \"widest_path\": \"%s\", ", date,
                 SimdLevelName(SupportedSimdLevel()));
    std::fprintf(out, "\"statistic\": \"median of repetitions\", \"time_unit\": \"us\"},\n");
    std::fprintf(out, "  \"benchmarks\": [");
    bool first = true;
    for (const std::string& name : order) {
        // at cannot throw here, because every name in order was inserted into samples along with
        // one sample. That same sample keeps min_element from dereferencing an empty range.
        const Samples& s = samples.at(name);
        std::fprintf(out,
                     "%s\n    {\"name\": \"%s\", \"repetitions\": %zu, \"cpu_time\": %.3f, "
                     "\"real_time\": %.3f, \"cpu_time_min\": %.3f, \"time_unit\": \"us\"",
                     first ? "" : ",", name.c_str(), s.cpuMicroseconds.size(),
                     Median(s.cpuMicroseconds), Median(s.realMicroseconds),
                     *std::min_element(s.cpuMicroseconds.begin(), s.cpuMicroseconds.end()));
        // The reference entries themselves get no speed_up, since their group does not start with
        // "scene".
        if (Group(name).rfind("scene", 0) == 0) {
            const double reference = MedianCpu("reference/" + Subject(name));
            if (reference > 0.0) {
                std::fprintf(out, ", \"speed_up\": %.2f", reference / Median(s.cpuMicroseconds));
            }
        }
        std::fprintf(out, "}");
        first = false;
    }
    std::fprintf(out, "\n  ]\n}\n");
    // fclose flushes the stream, so a write that failed while buffered shows up here as a false
    // result.
    return std::fclose(out) == 0;
}
