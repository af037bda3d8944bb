// 10,000 draws, each with its own world matrix, reading the derived matrices a draw needs
// (world-view and view-projection) under a fixed view and projection. The subject goes
// through the device's transform state: the world matrix is stored, world-view is recomputed
// once when read after it changed and view-projection was computed when the view was set.
// The baseline recomputes world-view and view-projection from the three matrices at every
// draw. Prints "ratio_vs_recompute" (baseline time / device time; target at least 1.5). Both
// sides' per-draw constants are checked against each other.

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr int kDrawCount = 10000;

struct Scene
{
    std::vector<Matrix4x4f> worlds;
    Matrix4x4f view;
    Matrix4x4f projection;

    Scene() : worlds(kDrawCount)
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> value(-50.0f, 50.0f);
        for (Matrix4x4f& world : worlds)
            world.SetTranslate(Vector3f(value(random), value(random), value(random)));
        view.SetTranslate(Vector3f(0.0f, -2.0f, -30.0f));
        projection.SetPerspective(60.0f, 16.0f / 9.0f, 0.3f, 1000.0f);
    }
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

// What a draw does with its derived matrices: writes one element of each to its constants,
// so that neither side can skip the work.
std::vector<float> g_DeviceConstants(kDrawCount);
std::vector<float> g_RecomputeConstants(kDrawCount);

void BM_DeviceTransformState(benchmark::State& state)
{
    Scene& scene = GetScene();
    GfxDeviceNull device;
    device.StoreProjectionMatrix(scene.projection);
    device.StoreViewMatrix(scene.view);
    GfxDevice& gfx = device;
    for (auto _ : state)
    {
        for (int i = 0; i < kDrawCount; ++i)
        {
            gfx.StoreWorldMatrix(scene.worlds[i]);
            const Matrix4x4f& worldView = gfx.GetWorldViewMatrix();
            const Matrix4x4f& viewProjection =
                gfx.GetBuiltinParamValues().GetMatrixParam(kShaderMatViewProj);
            g_DeviceConstants[i] = worldView.m_Data[14] + viewProjection.m_Data[15];
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kDrawCount);
}
BENCHMARK(BM_DeviceTransformState)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_RecomputeEveryDraw(benchmark::State& state)
{
    Scene& scene = GetScene();
    GfxDeviceNull device;
    device.StoreProjectionMatrix(scene.projection);
    // The same GPU-adjusted projection the device uses.
    Matrix4x4f projection = device.FetchDeviceProjectionMatrix();
    Matrix4x4f view = scene.view;
    for (auto _ : state)
    {
        for (int i = 0; i < kDrawCount; ++i)
        {
            // Without a cached state nothing is known to stay the same from one draw to the
            // next: view and projection are read afresh at every draw.
            benchmark::DoNotOptimize(view);
            benchmark::DoNotOptimize(projection);
            Matrix4x4f worldView;
            Matrix4x4f viewProjection;
            MultiplyMatrices4x4(view, scene.worlds[i], worldView);
            MultiplyMatrices4x4(projection, view, viewProjection);
            g_RecomputeConstants[i] = worldView.m_Data[14] + viewProjection.m_Data[15];
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kDrawCount);
}
BENCHMARK(BM_RecomputeEveryDraw)->Repetitions(9)->ReportAggregatesOnly(true);
} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter(RatioTime::Cpu);
    if (!RunBenchmarksWithRatios(argc, argv, reporter))
        return 1;
    const double ratio = reporter.Ratio("BM_RecomputeEveryDraw", "BM_DeviceTransformState");
    if (ratio > 0.0)
        reporter.CheckResult("device and recomputed matrices agree",
                             g_DeviceConstants == g_RecomputeConstants);
    reporter.CheckAtLeast("ratio_vs_recompute", ratio, 1.5);
    return reporter.ExitCode();
}
