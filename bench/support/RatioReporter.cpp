#include "bench/support/RatioReporter.h"

#include <cstdio>

namespace
{
std::string RegisteredName(const benchmark::BenchmarkReporter::Run& run)
{
    const benchmark::BenchmarkName& name = run.run_name;
    return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
}
} // namespace

RatioReporter::RatioReporter(RatioTime time) : m_Time(time) {}

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs)
    {
        if (run.error_occurred)
        {
            m_AnyRunFailed = true;
            continue;
        }
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
            m_Medians[RegisteredName(run)] = SecondsPerIteration(run);
        else if (run.run_type == Run::RT_Iteration && run.iterations > 0)
            m_Times[RegisteredName(run)] = SecondsPerIteration(run);
    }
    ConsoleReporter::ReportRuns(runs);
}

double RatioReporter::Ratio(const std::string& subject, const std::string& baseline) const
{
    const double s = TimeOf(subject);
    const double b = TimeOf(baseline);
    return s > 0 && b > 0 ? s / b : 0.0;
}

double RatioReporter::TimeOf(const std::string& name) const
{
    if (auto median = m_Medians.find(name); median != m_Medians.end())
        return median->second;
    auto time = m_Times.find(name);
    return time != m_Times.end() ? time->second : 0.0;
}

void RatioReporter::CheckAtMost(const char* figure, double value, double target)
{
    if (value > 0.0)
        PrintCheck(figure, value, "at most", target, value <= target);
}

void RatioReporter::CheckAtLeast(const char* figure, double value, double target)
{
    if (value > 0.0)
        PrintCheck(figure, value, "at least", target, value >= target);
}

void RatioReporter::Require(const char* condition, bool met)
{
    std::printf("%s: %s\n", condition, met ? "met" : "MISSED");
    m_AnyTargetMissed = m_AnyTargetMissed || !met;
}

void RatioReporter::CheckResult(const char* check, bool right)
{
    std::printf("%s: %s\n", check, right ? "right" : "WRONG");
    m_AnyRunFailed = m_AnyRunFailed || !right;
}

void RatioReporter::PrintCheck(const char* figure, double value, const char* bound, double target,
                               bool met)
{
    std::printf("%s: %.3f (target %s %.3g) %s\n", figure, value, bound, target,
                met ? "met" : "MISSED");
    m_AnyTargetMissed = m_AnyTargetMissed || !met;
}

int RatioReporter::ExitCode() const
{
    if (m_AnyRunFailed)
    {
        std::printf("a benchmark gave a wrong result\n");
        return 1;
    }
    return m_AnyTargetMissed ? 2 : 0;
}

double RatioReporter::SecondsPerIteration(const Run& run) const
{
    const double time =
        m_Time == RatioTime::Cpu ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
    return time / benchmark::GetTimeUnitMultiplier(run.time_unit);
}

bool RunBenchmarksWithRatios(int& argc, char** argv, RatioReporter& reporter)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}

bool RunBenchmarksWithRatios(int argc, char** argv, RatioReporter& reporter,
                             const RatioRunOptions& options)
{
    std::vector<std::string> defaults;
    if (options.interleave)
        defaults.push_back("--benchmark_enable_random_interleaving=true");
    if (options.repetitions > 0)
    {
        defaults.push_back("--benchmark_repetitions=" + std::to_string(options.repetitions));
        defaults.push_back("--benchmark_report_aggregates_only=true");
    }
    std::vector<char*> arguments(argv, argv + argc);
    std::vector<char*> inserted;
    for (std::string& argument : defaults)
        inserted.push_back(argument.data());
    arguments.insert(arguments.begin() + (argc > 0 ? 1 : 0), inserted.begin(), inserted.end());
    int argumentCount = static_cast<int>(arguments.size());
    return RunBenchmarksWithRatios(argumentCount, arguments.data(), reporter);
}
