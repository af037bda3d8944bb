// Per-draw constants on the Metal device (Mesa's software Vulkan driver): 1,000 draws each with
// its own object-to-world matrix. The subject writes them through the device's constant path
// (a block in a shared page, bound at its offset); the baseline gives each draw's block (the
// program's 128 bytes: its world matrix and the view-projection) a fresh Metal buffer bound on
// the pass, as a device without the scratch pages would, and releases them once the GPU is done.
// Beginning the pass and waiting for the GPU, the same in both, are not timed.
// - "ratio_vs_fresh_buffer": fresh-buffer time / scratch time. Target: at least 10.
// Checked: after the subject's batch the last draw's matrix has moved the triangle.

#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLDevice.h"
#include "Platform/Metal/MTLRenderCommandEncoder.h"
#include "bench/support/BenchMetalDevice.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace
{
BenchMetalDevice* s_Bench = nullptr;
constexpr int kDraws = 1000;

Matrix4x4f MatrixOfDraw(int draw)
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    matrix(0, 3) = static_cast<float>(draw % 2);
    return matrix;
}

void BM_ScratchConstants(benchmark::State& state)
{
    GfxDeviceMetal& device = *s_Bench->device;
    for (auto _ : state)
    {
        state.PauseTiming();
        s_Bench->BeginPass();
        state.ResumeTiming();
        for (int draw = 0; draw < kDraws; ++draw)
        {
            device.StoreWorldMatrix(MatrixOfDraw(draw));
            device.PrepareDrawConstants();
        }
        state.PauseTiming();
        device.SubmitAndWait();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
    // The last matrix moves the triangle right by half the target: the left part is empty.
    s_Bench->BeginPass();
    device.StoreWorldMatrix(MatrixOfDraw(kDraws - 1));
    s_Bench->DrawTriangle();
    const std::uint32_t left = s_Bench->Pixel(2, 2);
    const std::uint32_t right = s_Bench->Pixel(BenchMetalDevice::kSize / 2 + 2, 2);
    device.StoreWorldMatrix(MatrixOfDraw(0));
    if (left != 0xFF000000u || right == 0xFF000000u)
        state.SkipWithError("the draw's constants did not reach the GPU");
}

void BM_FreshBufferPerDraw(benchmark::State& state)
{
    GfxDeviceMetal& device = *s_Bench->device;
    std::vector<MTLBuffer*> buffers;
    buffers.reserve(kDraws);
    bool right = true;
    for (auto _ : state)
    {
        state.PauseTiming();
        s_Bench->BeginPass();
        MTLRenderCommandEncoder* encoder = device.CurrentRenderEncoder();
        state.ResumeTiming();
        for (int draw = 0; draw < kDraws; ++draw)
        {
            // The same block the subject writes, in memory of its own, bound where the
            // program reads it.
            device.StoreWorldMatrix(MatrixOfDraw(draw));
            Matrix4x4f block[2] = {device.FetchWorldMatrix(),
                                   device.FetchDeviceProjectionMatrix() * device.FetchViewMatrix()};
            MTLBuffer* buffer = CurrentMetalDevice()->newBufferWithBytes(block, sizeof block, MTLResourceStorageModeShared);
            right &= buffer != nullptr && encoder != nullptr;
            if (encoder != nullptr)
                encoder->setVertexBuffer(buffer, 0, 0);
            buffers.push_back(buffer);
        }
        state.PauseTiming();
        device.SubmitAndWait();
        state.ResumeTiming();
        for (MTLBuffer* buffer : buffers)
            Release(buffer);
        buffers.clear();
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
    if (!right)
        state.SkipWithError("a buffer could not be made");
}
} // namespace

int main(int argc, char** argv)
{
    std::unique_ptr<BenchMetalDevice> bench = BenchMetalDevice::Start();
    if (bench == nullptr)
    {
        std::fprintf(stderr, "bench_metal_draw_constants: no Metal device on a Vulkan driver here\n");
        return 1;
    }
    s_Bench = bench.get();
    benchmark::RegisterBenchmark("ScratchConstants", BM_ScratchConstants)->Repetitions(7);
    benchmark::RegisterBenchmark("FreshBufferPerDraw", BM_FreshBufferPerDraw)->Repetitions(7);
    RatioReporter reporter(RatioTime::Cpu);
    const bool ran = RunBenchmarksWithRatios(argc, argv, reporter);
    s_Bench = nullptr;
    bench.reset();
    if (!ran)
        return 1;
    reporter.CheckAtLeast("ratio_vs_fresh_buffer (a fresh buffer per draw / the scratch pages, 1,000 draws)",
                          reporter.Ratio("FreshBufferPerDraw", "ScratchConstants"), 10);
    return reporter.ExitCode();
}
