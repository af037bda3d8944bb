// Draw state on the Metal device (Mesa's software Vulkan driver): the render pipeline of a draw
// found by its bytewise key in the device's cache, against building the pipeline for the draw
// as a device without a cache must. Both start from the same bound programs, vertex layout,
// blend state and targets.
// - "ratio_vs_build": build time / lookup time, per pipeline. Target: at least 50.
// Checked: every lookup gives the pipeline cached for the key, every build a pipeline.

#include "Platform/Metal/MTLDevice.h"
#include "Platform/Metal/MTLRenderPipelineState.h"
#include "Platform/Metal/MTLVertexDescriptor.h"
#include "Platform/Metal/NSError.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "bench/support/BenchMetalDevice.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{
BenchMetalDevice* s_Bench = nullptr;
constexpr int kLookups = 1000;

void BM_CachedLookup(benchmark::State& state)
{
    GfxDeviceMetal& device = *s_Bench->device;
    const std::uint32_t stride = 28;
    GfxDeviceMetal::PipelineKey key;
    device.MakePipelineKey(s_Bench->declaration, &stride, 1, kPrimitiveTriangles, key);
    MTLRenderPipelineState* expected = device.LookUpPipeline(key);
    bool right = expected != nullptr;
    for (auto _ : state)
        for (int i = 0; i < kLookups; ++i)
        {
            device.MakePipelineKey(s_Bench->declaration, &stride, 1, kPrimitiveTriangles, key);
            MTLRenderPipelineState* pipeline = device.LookUpPipeline(key);
            right &= pipeline == expected;
            benchmark::DoNotOptimize(pipeline);
        }
    state.SetItemsProcessed(state.iterations() * kLookups);
    state.counters["seconds_per_pipeline"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kLookups),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (!right)
        state.SkipWithError("a lookup gave another pipeline than the cached one");
}

void BM_BuildPerDraw(benchmark::State& state)
{
    GfxDeviceMetal& device = *s_Bench->device;
    auto* vertex = static_cast<GpuProgramMetal*>(s_Bench->vertex);
    auto* fragment = static_cast<GpuProgramMetal*>(s_Bench->fragment);
    bool right = true;
    for (auto _ : state)
    {
        AutoreleasePool pool;
        // What a cache miss does: the descriptor from the draw's state, then the pipeline.
        MTLRef<MTLRenderPipelineDescriptor> descriptor =
            MTLRef<MTLRenderPipelineDescriptor>::Adopt(new MTLRenderPipelineDescriptor());
        descriptor->setVertexFunction(vertex->Function());
        descriptor->setFragmentFunction(fragment->Function());
        MTLVertexDescriptor* layout = MTLVertexDescriptor::vertexDescriptor();
        layout->attributes[0] = {MTLVertexFormatFloat3, 0, 1};
        layout->attributes[1] = {MTLVertexFormatFloat4, 12, 1};
        layout->layouts[1].stride = 28;
        descriptor->setVertexDescriptor(layout);
        descriptor->colorAttachments[0].pixelFormat = MTLPixelFormatBGRA8Unorm;
        descriptor->depthAttachmentPixelFormat = MTLPixelFormatDepth32Float;
        descriptor->stencilAttachmentPixelFormat = MTLPixelFormatDepth32Float;
        descriptor->inputPrimitiveTopology = MTLPrimitiveTopologyClassTriangle;
        NSError* error = nullptr;
        MTLRenderPipelineState* pipeline =
            CurrentMetalDevice()->newRenderPipelineStateWithDescriptor(descriptor.get(), &error);
        right &= pipeline != nullptr;
        Release(pipeline);
    }
    (void)device;
    state.counters["seconds_per_pipeline"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (!right)
        state.SkipWithError("a pipeline could not be built");
}
} // namespace

int main(int argc, char** argv)
{
    std::unique_ptr<BenchMetalDevice> bench = BenchMetalDevice::Start();
    if (bench == nullptr)
    {
        std::fprintf(stderr, "bench_metal_pipeline_cache: no Metal device on a Vulkan driver here\n");
        return 1;
    }
    s_Bench = bench.get();
    bench->BeginPass();
    benchmark::RegisterBenchmark("CachedLookup", BM_CachedLookup)->Repetitions(5);
    benchmark::RegisterBenchmark("BuildPerDraw", BM_BuildPerDraw)->Repetitions(5);
    RatioReporter reporter(RatioTime::Cpu);
    const bool ran = RunBenchmarksWithRatios(argc, argv, reporter);
    bench->device->SubmitAndWait();
    s_Bench = nullptr;
    bench.reset();
    if (!ran)
        return 1;
    const double lookup = reporter.TimeOf("CachedLookup") / kLookups;
    const double build = reporter.TimeOf("BuildPerDraw");
    reporter.CheckAtLeast("ratio_vs_build (building a pipeline / looking it up, per draw)",
                          lookup > 0 ? build / lookup : 0, 50);
    return reporter.ExitCode();
}
