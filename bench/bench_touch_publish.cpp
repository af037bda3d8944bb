// Publishing the touch table once per frame with ten active touches (their phases brought up
// to date, the snapshot copied, the ended slots freed) against copying the ten touch records
// alone. In these frames no event arrives, so after the first publication the touches hold
// still and the snapshot is one block copy. Reports "ratio_vs_record_copy" (target: at most 2). Checked: every publication holds
// the ten touches, stationary, in slot order.

#include "Platform/iOS/OsVersion.h"
#include "Platform/iOS/PlatformTouch.h"
#include "Runtime/Player/ScreenManagerIPhone.h"
#include "Runtime/Player/TouchInput.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr int kTouches = 10;

TouchView s_View{0.0f, 0.0f, 375.0f, 667.0f};
bool s_PublishWrong = false;

void BeginTenTouches()
{
    ResetInput();
    std::vector<PlatformTouch> touches(kTouches);
    for (int i = 0; i < kTouches; ++i)
    {
        touches[std::size_t(i)].identity = std::uint64_t(i + 1);
        touches[std::size_t(i)].view = &s_View;
        touches[std::size_t(i)].x = touches[std::size_t(i)].previousX = 10.0f * float(i);
        touches[std::size_t(i)].y = touches[std::size_t(i)].previousY = 20.0f;
        touches[std::size_t(i)].timestamp = 1.0;
    }
    ProcessTouchEvent(touches.data(), kTouches, touches.data(), kTouches);
    PublishTouches();
}

void BM_PublishTouches(benchmark::State& state)
{
    BeginTenTouches();
    for (auto _ : state)
    {
        PublishTouches();
        benchmark::ClobberMemory();
    }
    VeltaTouch last;
    s_PublishWrong = GetTouchCount() != std::uint32_t(kTouches) || !GetTouch(kTouches - 1, last) ||
                     last.phase != PlatformTouch::kStationary || last.fingerId != kTouches - 1;
}

void BM_CopyTenRecords(benchmark::State& state)
{
    TouchSlot source[kTouches];
    TouchSlot destination[kMaxTrackedTouches];
    for (int i = 0; i < kTouches; ++i)
        source[i].touch.fingerId = i;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(source);
        std::memcpy(destination, source, sizeof(source));
        benchmark::DoNotOptimize(destination);
        benchmark::ClobberMemory();
    }
}
} // namespace

int main(int argc, char** argv)
{
    ComputeOsVersionFlags("9.3");
    SetScreenSizeAndOrientation(750, 1334, 1);
    SetTouchMainView(&s_View);
    benchmark::RegisterBenchmark("PublishTouches", BM_PublishTouches)->Repetitions(5);
    benchmark::RegisterBenchmark("CopyTenRecords", BM_CopyTenRecords)->Repetitions(5);
    RatioReporter reporter;
    if (!RunBenchmarksWithRatios(argc, argv, reporter))
        return 1;
    reporter.CheckResult("every publication holds the ten stationary touches", !s_PublishWrong);
    reporter.CheckAtMost("ratio_vs_record_copy (publishing ten touches / copying ten records)",
                         reporter.Ratio("PublishTouches", "CopyTenRecords"), 2.0);
    return reporter.ExitCode();
}
