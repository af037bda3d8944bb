#include "bench/support/RatioReporter.h"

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
