#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Which of a run's times the ratios compare.
enum class RatioTime
{
    Real,
    Cpu
};

// A console reporter that also keeps each benchmark's time per iteration (the median of its
// repetitions when there are several), so that a benchmark's main can print the ratio of a
// subject to the baseline measured in the same run.
//
// Benchmarks are found by their name and arguments as registered ("BM_Copy", "BM_Copy/64"),
// without the settings the library appends to the run's name (repeats, threads, real_time).
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    explicit RatioReporter(RatioTime time = RatioTime::Real);

    void ReportRuns(const std::vector<Run>& runs) override;

    // Time of subject divided by time of baseline; 0 when either did not run.
    double Ratio(const std::string& subject, const std::string& baseline) const;

    // Time per iteration in seconds, whatever unit the benchmark reports in; 0 when it did not
    // run.
    double TimeOf(const std::string& name) const;

private:
    double SecondsPerIteration(const Run& run) const;

    RatioTime m_Time;
    std::map<std::string, double> m_Times;
    std::map<std::string, double> m_Medians;
};

// Runs the benchmarks named on the command line (all by default) with a RatioReporter.
// Returns false when the command line has arguments Google Benchmark does not know.
bool RunBenchmarksWithRatios(int& argc, char** argv, RatioReporter& reporter);
