// The frame scene on the Metal device (Mesa's software Vulkan driver) against the same scene on
// the GL ES device (Mesa's software GL), both through the device interface with a 64 x 64 back
// buffer: open the frame, clear, draw 500 vertex-coloured triangles each moved by its own world
// matrix, close and present the frame, and wait until the GPU has run it. Real time, since
// both rasterise on their own threads.
// - "ratio_vs_gles": Metal frame time / GL ES frame time. Target: at most 2.
// Checked: both devices leave the same colours at the target's left and right, where the
// triangles are.

#include "Platform/GL/GlContext.h"
#include "Platform/GL/GlDrawable.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/Services/VertexChannelsInfo.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "bench/support/BenchGlContext.h"
#include "bench/support/BenchMetalDevice.h"
#include "bench/support/RatioReporter.h"
#include "tests/Runtime/GfxDevice/metal/MetalTestPrograms.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
constexpr int kDraws = 500;
constexpr int kSize = BenchMetalDevice::kSize;

// Both devices' colours at the left and right of the target after a frame.
std::array<std::uint32_t, 2> s_Colours[2] = {};

std::uint32_t Pixel(GfxDevice& device, int x, int y)
{
    std::uint8_t rgba[4] = {};
    device.CaptureBackBufferPixels(x, y, 1, 1, rgba);
    return static_cast<std::uint32_t>(rgba[0]) | static_cast<std::uint32_t>(rgba[1]) << 8 |
           static_cast<std::uint32_t>(rgba[2]) << 16 | static_cast<std::uint32_t>(rgba[3]) << 24;
}

// Draws alternate between the left and the right half of the target.
void DrawFrame(GfxDevice& device, GfxBuffer* triangle, VertexDeclaration* declaration, bool present = true)
{
    device.OpenFrame();
    const float black[4] = {0, 0, 0, 1};
    device.ClearTarget(kGfxClearAll, black, 1.0f, 0);
    GfxBuffer* streams[1] = {triangle};
    const std::uint32_t stride = 28;
    DrawBufferRange range;
    range.vertexCount = 3;
    for (int draw = 0; draw < kDraws; ++draw)
    {
        Matrix4x4f world;
        world.SetIdentity();
        world(0, 3) = static_cast<float>(draw % 2);
        device.StoreWorldMatrix(world);
        device.DrawBufferRanges(nullptr, streams, &stride, 1, &range, 1, declaration);
    }
    device.CloseFrame();
    if (present)
        device.PresentBackBuffer();
    device.FinishCommands();
}

void RunFrames(benchmark::State& state, GfxDevice& device, GfxBuffer* triangle, VertexDeclaration* declaration,
               std::array<std::uint32_t, 2>& colours)
{
    for (auto _ : state)
        DrawFrame(device, triangle, declaration);
    state.SetItemsProcessed(state.iterations() * kDraws);
    // A presented frame is gone from the back buffer; one more, kept, is read.
    DrawFrame(device, triangle, declaration, false);
    colours = {Pixel(device, 2, 2), Pixel(device, kSize / 2 + 2, 2)};
}

void BM_MetalFrame(benchmark::State& state)
{
    std::unique_ptr<BenchMetalDevice> bench = BenchMetalDevice::Start();
    if (bench == nullptr)
    {
        state.SkipWithError("no Metal device on a Vulkan driver here");
        return;
    }
    // Binds the program.
    bench->BeginPass();
    bench->device->SubmitAndWait();
    RunFrames(state, *bench->device, bench->triangle, bench->declaration, s_Colours[0]);
}

void BM_GlesFrame(benchmark::State& state)
{
    std::shared_ptr<GlContext> context;
    std::unique_ptr<GlDrawable> drawable;
    std::unique_ptr<GfxDeviceGLES> device;
    if (MakeBenchGlContext(context, drawable, kSize, kSize))
    {
        ScopedLogCapture quiet;
        device.reset(static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x)));
    }
    if (device == nullptr)
    {
        state.SkipWithError("no GL ES device on the surfaceless platform");
        return;
    }
    SetGfxDevice(device.get());
    device->SetViewportRect({0, 0, kSize, kSize});
    Matrix4x4f identity;
    identity.SetIdentity();
    device->StoreViewMatrix(identity);
    device->StoreProjectionMatrix(identity);
    device->UpdateDerivedMatrices();
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    device->BindRasterStateObject(device->MakeRasterStateObject(noCull));
    GpuProgramSource source;
    source.data = kColourGlsl;
    source.dataSize = std::strlen(kColourGlsl);
    GpuProgram* program = device->BuildGpuProgram(static_cast<GpuProgramType>(kShaderGpuProgramGLSLFirst + 2), source);
    GpuProgram* programs[kShaderStageCount] = {program};
    const GpuProgramParameters* parameters[kShaderStageCount] = {};
    device->BindShaderProgramsThreadable(programs, parameters, nullptr);
    const float vertices[] = {-1, -1, 0, 1, 0, 0, 1, 1, -1, 0, 1, 0, 0, 1, -1, 1, 0, 1, 0, 0, 1};
    GfxBufferDesc desc;
    desc.size = sizeof vertices;
    desc.stride = 28;
    GfxBuffer* triangle = device->MakeGfxBuffer(desc, vertices);
    VertexChannelsInfo channels{};
    channels.channels[0] = {0, 0, 0, 3};
    channels.channels[2] = {0, 12, 0, 4};
    RunFrames(state, *device, triangle, device->LookupVertexDeclaration(channels), s_Colours[1]);
    device->DestroyGfxBuffer(triangle);
    device->ReleaseGpuProgram(program);
    SetGfxDevice(nullptr);
    device.reset();
    GlContext::ClearCurrent();
    TextureIdMap::Uninitialize();
}
} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("GlesFrame", BM_GlesFrame)->Repetitions(5)->UseRealTime();
    benchmark::RegisterBenchmark("MetalFrame", BM_MetalFrame)->Repetitions(5)->UseRealTime();
    RatioReporter reporter(RatioTime::Real);
    if (!RunBenchmarksWithRatios(argc, argv, reporter))
        return 1;
    reporter.CheckAtMost("ratio_vs_gles (Metal frame time / GL ES frame time, 500 draws)",
                         reporter.Ratio("MetalFrame", "GlesFrame"), 2);
    std::printf("left and right pixels: Metal %08x %08x, GL ES %08x %08x\n", s_Colours[0][0], s_Colours[0][1],
                s_Colours[1][0], s_Colours[1][1]);
    reporter.CheckResult("both devices drew the same frame",
                         s_Colours[0] == s_Colours[1] && s_Colours[0][1] != 0xFF000000u);
    return reporter.ExitCode();
}
