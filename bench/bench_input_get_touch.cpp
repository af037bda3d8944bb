// Reading ten touches from script code (Input.GetTouch through its bound internal call, which
// checks the index and copies the 68-byte record) against reading the same ten records from the
// engine's published touch snapshot directly. Each side sums the positions it read, and the
// sums must agree with the touches injected; the ratio is the script side's median time over
// the snapshot's (target: at most 3).
#include "Platform/iOS/OsVersion.h"
#include "Platform/iOS/PlatformTouch.h"
#include "Runtime/Player/ScreenManagerIPhone.h"
#include "Runtime/Player/TouchInput.h"
#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"
#include "ScriptApi/VeltaEngine/Input.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kTouches = 10;

TouchView g_View{0.0f, 0.0f, 375.0f, 667.0f};

void InjectTouches()
{
    ComputeOsVersionFlags("9.3");
    SetScreenSizeAndOrientation(750, 1334, 1);
    SetTouchMainView(&g_View);
    ResetInput();
    std::vector<PlatformTouch> down;
    for (int i = 0; i < kTouches; ++i)
    {
        PlatformTouch touch;
        touch.identity = std::uint64_t(100 + i);
        touch.view = &g_View;
        touch.phase = PlatformTouch::kBegan;
        touch.x = touch.previousX = 10.0f * float(i + 1);
        touch.y = touch.previousY = 20.0f;
        touch.timestamp = 1.0;
        touch.tapCount = 1;
        down.push_back(touch);
        ProcessTouchEvent(&down.back(), 1, down.data(), int(down.size()));
    }
    PublishTouches();
}

float ExpectedSum()
{
    float sum = 0.0f;
    for (int i = 0; i < kTouches; ++i)
    {
        VeltaTouch touch;
        GetTouch(std::uint32_t(i), touch);
        sum += touch.position.x + touch.rawPosition.x;
    }
    return sum;
}

void BM_ScriptGetTouch(benchmark::State& state)
{
    const float expected = ExpectedSum();
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < VeltaEngine::Input::get_touchCount(); ++i)
        {
            const VeltaEngine::Touch touch = VeltaEngine::Input::GetTouch(i);
            sum += touch.get_position().x + touch.get_rawPosition().x;
        }
        if (sum != expected)
            state.SkipWithError("the script side read other touches");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kTouches);
}

void BM_SnapshotRead(benchmark::State& state)
{
    const float expected = ExpectedSum();
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (std::uint32_t i = 0; i < GetTouchCount(); ++i)
        {
            VeltaTouch touch;
            GetTouch(i, touch);
            sum += touch.position.x + touch.rawPosition.x;
        }
        if (sum != expected)
            state.SkipWithError("the snapshot read other touches");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kTouches);
}

BENCHMARK(BM_ScriptGetTouch);
BENCHMARK(BM_SnapshotRead);
} // namespace

int main(int argc, char** argv)
{
    RegisterInputInternalCalls();
    InjectTouches();
    RatioReporter reporter(RatioTime::Cpu);
    if (!RunBenchmarksWithRatios(argc, argv, reporter, {.interleave = true, .repetitions = 7}))
        return 1;
    reporter.CheckResult("ten touches were published", GetTouchCount() == kTouches);
    reporter.CheckAtMost("Input.GetTouch: ratio_vs_snapshot_read (script time / snapshot time)",
                         reporter.Ratio("BM_ScriptGetTouch", "BM_SnapshotRead"), 3.0);
    return reporter.ExitCode();
}
