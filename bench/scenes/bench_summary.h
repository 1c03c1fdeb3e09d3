#pragma once
// Collects every repetition of every benchmark as it is reported, then prints
// the table of medians (reference against shipped, per path) and writes them
// as JSON under the plain benchmark names (scene/<Scene>, reference/<Scene>).

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    void PrintTable() const;
    bool WriteJson(const std::string& path) const;

private:
    struct Samples {
        std::vector<double> cpuMicroseconds;   // per frame, one per repetition
        std::vector<double> realMicroseconds;  // likewise, wall clock
    };
    double MedianCpu(const std::string& name) const;  // negative when not run

    std::vector<std::string> order;  // names in the order first reported
    std::map<std::string, Samples> samples;
};
