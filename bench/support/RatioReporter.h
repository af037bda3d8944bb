#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// A console reporter that also keeps each benchmark's real time per iteration (the median of
// its repetitions when there are several), so that a benchmark's main can print the ratio of
// a subject to the baseline measured in the same run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    // Time of subject divided by time of baseline; 0 when either did not run.
    double Ratio(const std::string& subject, const std::string& baseline) const;

    // Time per iteration in the benchmark's own unit; 0 when it did not run.
    double TimeOf(const std::string& name) const;

private:
    std::map<std::string, double> m_Times;
    std::map<std::string, double> m_Medians;
};

// Runs the benchmarks named on the command line (all by default) with a RatioReporter.
// Returns false when the command line has arguments Google Benchmark does not know.
bool RunBenchmarksWithRatios(int& argc, char** argv, RatioReporter& reporter);
