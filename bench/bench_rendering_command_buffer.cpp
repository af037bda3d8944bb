// A rendering command buffer against calling the same device operations directly: 1,000
// recorded commands (viewports, global depth biases, built-in vectors and shader keywords in
// turn) executed on the null device, including the save and restore of the device state around
// them. The ratio is the buffer's time divided by the direct calls' time; the issue asks for at
// most 1.3.
#include "Runtime/Camera/RenderLoopState.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/Services/RenderingCommandBuffer.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
constexpr int kCommandCount = 1000;
constexpr std::uint32_t kBuiltinVector = kBuiltinVectorParamIdBit | 7u;

template <class T>
void Put(dynamic_array<std::uint8_t>& stream, const T& value)
{
    const size_t at = stream.size();
    stream.Resize(at + sizeof(T));
    std::memcpy(stream.data() + at, &value, sizeof(T));
}

void Record(RenderingCommandBuffer& buffer)
{
    dynamic_array<std::uint8_t>& stream = buffer.Stream();
    for (int i = 0; i < kCommandCount; ++i)
    {
        const float f = float(i);
        switch (i % 4)
        {
        case 0:
            Put(stream, std::uint32_t(RenderingCommandBuffer::kSetViewport));
            Put(stream, 0.0f), Put(stream, 0.0f), Put(stream, f), Put(stream, f);
            break;
        case 1:
            Put(stream, std::uint32_t(RenderingCommandBuffer::kSetGlobalDepthBias));
            Put(stream, f), Put(stream, -f);
            break;
        case 2:
            Put(stream, std::uint32_t(RenderingCommandBuffer::kSetGlobalVector));
            Put(stream, kBuiltinVector);
            Put(stream, f), Put(stream, f), Put(stream, f), Put(stream, 1.0f);
            break;
        default:
            Put(stream, std::uint32_t(RenderingCommandBuffer::kSetShaderKeyword));
            Put(stream, std::uint32_t(i % 256));
            Put(stream, std::uint32_t(i & 1));
            break;
        }
    }
}

void DirectCalls(GfxDevice& device, RenderLoopState& state)
{
    for (int i = 0; i < kCommandCount; ++i)
    {
        const float f = float(i);
        switch (i % 4)
        {
        case 0: device.SetViewportRect({0, 0, std::int32_t(f), std::int32_t(f)}); break;
        case 1: device.SetGlobalDepthOffset(f, -f); break;
        case 2:
            device.GetBuiltinParamValues().SetVectorParam(int(kBuiltinVector & 0x3FFFFFFFu),
                                                          Vector4f(f, f, f, 1.0f));
            break;
        default: state.keywords.set(size_t(i % 256), (i & 1) != 0); break;
        }
    }
}

void BM_ExecuteCommandBuffer(benchmark::State& state)
{
    GfxDeviceNull device;
    RenderLoopState loop;
    auto* buffer = new RenderingCommandBuffer("bench");
    Record(*buffer);
    for (auto _ : state)
    {
        buffer->Execute(device, loop, true);
        benchmark::DoNotOptimize(loop);
    }
    if (device.GetViewportRect().width != 996)
        state.SkipWithError("the last viewport command did not run");
    buffer->Release();
}

void BM_DirectDeviceCalls(benchmark::State& state)
{
    GfxDeviceNull nullDevice;
    // Engine code reaches the device through its interface, as the buffer does.
    GfxDevice* device = &nullDevice;
    benchmark::DoNotOptimize(device);
    RenderLoopState loop;
    for (auto _ : state)
    {
        DirectCalls(*device, loop);
        benchmark::DoNotOptimize(loop);
    }
}

BENCHMARK(BM_ExecuteCommandBuffer);
BENCHMARK(BM_DirectDeviceCalls);
} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter(RatioTime::Cpu);
    if (!RunBenchmarksWithRatios(argc, argv, reporter))
        return 1;
    reporter.CheckAtMost("rendering command buffer: ratio_vs_direct (buffer time / direct time)",
                         reporter.Ratio("BM_ExecuteCommandBuffer", "BM_DirectDeviceCalls"), 1.3);
    return reporter.ExitCode();
}
