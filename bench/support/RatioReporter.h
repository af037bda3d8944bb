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

    // Print "<figure>: <value> (target at most / at least <target>) met|MISSED" and remember a
    // miss. A value of 0 (a benchmark of the figure did not run) prints nothing.
    void CheckAtMost(const char* figure, double value, double target);
    void CheckAtLeast(const char* figure, double value, double target);
    // Print "<condition>: met|MISSED" and remember a miss: a condition the figures need.
    void Require(const char* condition, bool met);
    // Print "<check>: right|WRONG" and remember a wrong result found after the runs.
    void CheckResult(const char* check, bool right);

    // Whether a benchmark stopped with an error: its subject or baseline gave a wrong result.
    bool AnyRunFailed() const { return m_AnyRunFailed; }
    // The benchmark's exit status: 1 when a run gave a wrong result, 2 when a target was
    // missed, 0 otherwise.
    int ExitCode() const;

private:
    double SecondsPerIteration(const Run& run) const;
    void PrintCheck(const char* figure, double value, const char* bound, double target, bool met);

    RatioTime m_Time;
    bool m_AnyRunFailed = false;
    bool m_AnyTargetMissed = false;
    std::map<std::string, double> m_Times;
    std::map<std::string, double> m_Medians;
};

// Runs the benchmarks named on the command line (all by default) with a RatioReporter.
// Returns false when the command line has arguments Google Benchmark does not know.
bool RunBenchmarksWithRatios(int& argc, char** argv, RatioReporter& reporter);

// How a run takes turns on a busy machine. With interleaving, the repetitions of subjects and
// baselines run in random order, so that a change in the machine's load weighs on both alike;
// with repetitions, only the aggregates are reported and the medians are compared.
struct RatioRunOptions
{
    bool interleave = true;
    int repetitions = 0; // 0: the library's default, one run each
};

// The same, with the options placed before the command line's own, which take precedence.
bool RunBenchmarksWithRatios(int argc, char** argv, RatioReporter& reporter,
                             const RatioRunOptions& options);
