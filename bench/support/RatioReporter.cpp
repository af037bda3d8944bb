#include "bench/support/RatioReporter.h"

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs)
    {
        const std::string name = run.run_name.str();
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
            m_Medians[name] = run.GetAdjustedRealTime();
        else if (run.run_type == Run::RT_Iteration && run.iterations > 0)
            m_Times[name] = run.GetAdjustedRealTime();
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

bool RunBenchmarksWithRatios(int& argc, char** argv, RatioReporter& reporter)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}
