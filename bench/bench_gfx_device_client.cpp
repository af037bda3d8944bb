// A frame of 5,000 draws (a world matrix and a small triangle from buffers each) after 4 ms of
// main-thread work before the frame opens (a spin on the clock, standing for script and scene work), rendered with
// the GL ES device on Mesa's llvmpipe. The subject draws through a threaded device client:
// the main thread records the frame while the render thread "VeltaGfxDeviceWorker" executes
// the previous one, at most one present behind. The baseline draws the same frame on the GL ES
// device itself, so the main thread does the work and the draws one after the other. One frame
// per iteration, real time.
// - "ratio_vs_direct": client frame time / direct frame time. Target: at most 0.7 (two or
//   more cores).
// - "render_thread_cpu_per_frame" (client only): the render thread's processor time per frame,
//   in seconds. The client's frame cannot be shorter than that, nor than the main thread's work
//   and recording; so the ratio can reach the target only when the draws cost the back end
//   less than about 2.3 times the main-thread work, and only while the render thread has a
//   processor of its own.
// Checked: both read back the same pixels after their last frame, and the scene is not empty.
#include "Platform/GL/GlContext.h"
#include "Platform/GL/GlDrawable.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxStateDescriptions.h"
#include "Runtime/Core/Threads/EngineThread.h"
#include "Runtime/GfxDevice/Services/VertexChannelsInfo.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "bench/support/BenchGlContext.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <pthread.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr int kDraws = 5000;
constexpr auto kMainThreadWork = std::chrono::microseconds(4000);
constexpr int kSize = 8;

const char* const kColourProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec4 in_COLOR0;
out vec4 v_Colour;
uniform mat4 velta_ObjectToWorld;
void main() { v_Colour = in_COLOR0; gl_Position = velta_ObjectToWorld * in_POSITION0; }
#endif
#ifdef FRAGMENT
precision mediump float;
in vec4 v_Colour;
out vec4 o_Colour;
void main() { o_Colour = v_Colour; }
#endif
)";

struct Vertex
{
    float x, y, z;
    float r, g, b;
};

std::shared_ptr<GlContext> s_Context;
std::unique_ptr<GlDrawable> s_Drawable;
std::vector<std::uint8_t> s_Pixels[2];

// Stands for the frame's script and scene work.
void MainThreadWork()
{
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < kMainThreadWork)
    {
    }
}

class Scene
{
public:
    explicit Scene(GfxDevice& device) : m_Device(device)
    {
        GfxRasterState noCull;
        noCull.cullMode = kCullOff;
        device.BindRasterStateObject(device.MakeRasterStateObject(noCull));
        device.SetViewportRect({0, 0, kSize, kSize});
        GpuProgramSource source;
        source.data = kColourProgram;
        source.dataSize = std::strlen(kColourProgram);
        m_Program = device.BuildGpuProgram(
            static_cast<GpuProgramType>(kShaderGpuProgramGLSLFirst + 2), source);
        GpuProgram* programs[kShaderStageCount] = {m_Program};
        const GpuProgramParameters* parameters[kShaderStageCount] = {};
        if (auto* threadable = dynamic_cast<GfxThreadableDevice*>(&device))
        {
            const std::uint8_t* streams[kShaderStageCount] = {};
            threadable->BindShaderProgramsThreadable(programs, parameters, streams);
        }
        else
        {
            device.SetShadersMainThread(programs, parameters, nullptr);
        }
        const Vertex vertices[3] = {
            {-0.2f, -0.2f, 0, 1, 0, 0}, {0.2f, -0.2f, 0, 0, 1, 0}, {0.0f, 0.2f, 0, 0, 0, 1}};
        GfxBufferDesc desc;
        desc.size = sizeof vertices;
        desc.stride = sizeof(Vertex);
        m_Vertices = device.MakeGfxBuffer(desc, vertices);
        VertexChannelsInfo channels{};
        channels.channels[0] = {0, 0, 0, 3};
        channels.channels[2] = {0, 12, 0, 3};
        m_Declaration = device.LookupVertexDeclaration(channels);
    }
    ~Scene()
    {
        m_Device.DestroyGfxBuffer(m_Vertices);
        m_Device.ReleaseGpuProgram(m_Program);
    }

    void Frame()
    {
        // The frame's script and scene work comes before its rendering, as in the player loop.
        MainThreadWork();
        m_Device.OpenFrame();
        const float black[4] = {0, 0, 0, 1};
        m_Device.ClearTarget(kGfxClearAll, black, 1.0f, 0);
        GfxBuffer* streams[1] = {m_Vertices};
        const std::uint32_t strides[1] = {sizeof(Vertex)};
        DrawBufferRange range;
        range.vertexCount = 3;
        range.instanceCount = 1;
        Matrix4x4f world;
        world.SetIdentity();
        for (int draw = 0; draw < kDraws; ++draw)
        {
            world[12] = -0.8f + 0.4f * static_cast<float>(draw % 5);
            world[13] = -0.8f + 0.4f * static_cast<float>((draw / 5) % 5);
            m_Device.StoreWorldMatrix(world);
            m_Device.DrawBufferRanges(nullptr, streams, strides, 1, &range, 1, m_Declaration);
        }
        m_Device.CloseFrame();
        m_Device.PresentBackBuffer();
    }

    std::vector<std::uint8_t> Read()
    {
        std::vector<std::uint8_t> pixels(kSize * kSize * 4, 0);
        if (!m_Device.CaptureBackBufferPixels(0, 0, kSize, kSize, pixels.data()))
            pixels.clear();
        return pixels;
    }

private:
    GfxDevice& m_Device;
    GpuProgram* m_Program = nullptr;
    GfxBuffer* m_Vertices = nullptr;
    VertexDeclaration* m_Declaration = nullptr;
};

// The processor time of the client's render thread so far, in seconds; 0 without one.
double RenderThreadSeconds(GfxDevice& device)
{
    auto* client = dynamic_cast<GfxDeviceClient*>(&device);
    if (client == nullptr || client->GetWorker()->GetThread() == nullptr)
        return 0.0;
    clockid_t clock{};
    if (pthread_getcpuclockid(client->GetWorker()->GetThread()->GetPlatformHandle(), &clock) != 0)
        return 0.0;
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void Run(benchmark::State& state, std::uint32_t flags, int variant)
{
    s_Context->MakeCurrent();
    GfxDevice* device = CreateGfxDevice(kGfxRendererOpenGLES3x, flags);
    if (device == nullptr)
    {
        state.SkipWithError("no GL ES device");
        return;
    }
    SetGfxDevice(device);
    {
        Scene scene(*device);
        scene.Frame();
        device->FinishCommands();
        const double renderStart = RenderThreadSeconds(*device);
        for (auto _ : state)
            scene.Frame();
        device->FinishCommands();
        if (variant == 0 && state.iterations() > 0)
            state.counters["render_thread_cpu_per_frame"] =
                (RenderThreadSeconds(*device) - renderStart) /
                static_cast<double>(state.iterations());
        s_Pixels[variant] = scene.Read();
    }
    SetGfxDevice(nullptr);
    delete device;
    SetGfxThreadingMode(kGfxThreadingModeDirect);
    state.counters["draws_per_frame"] = kDraws;
    if (s_Pixels[variant].empty())
        state.SkipWithError("the frame could not be read back");
}

void BM_ThreadedClient(benchmark::State& state)
{
    Run(state, kGfxCreateThreaded, 0);
}

void BM_DirectDevice(benchmark::State& state)
{
    Run(state, kGfxCreateDirect, 1);
}
} // namespace

int main(int argc, char** argv)
{
    if (!MakeBenchGlContext(s_Context, s_Drawable))
    {
        std::fprintf(stderr, "bench_gfx_device_client: no GL ES 3 context here\n");
        return 1;
    }
    benchmark::RegisterBenchmark("ThreadedClient", BM_ThreadedClient)->UseRealTime();
    benchmark::RegisterBenchmark("DirectDevice", BM_DirectDevice)->UseRealTime();
    RatioReporter reporter(RatioTime::Real);
    RatioRunOptions options;
    options.repetitions = 5;
    const bool ran = RunBenchmarksWithRatios(argc, argv, reporter, options);
    GlContext::ClearCurrent();
    if (!ran)
        return 1;
    bool drawn = false;
    for (std::size_t i = 4; i < s_Pixels[1].size(); ++i)
        drawn = drawn || s_Pixels[1][i] != s_Pixels[1][i % 4];
    reporter.CheckResult("the client's frame reads back the direct device's pixels",
                         s_Pixels[0] == s_Pixels[1] && drawn);
    reporter.Require("two or more processors", std::thread::hardware_concurrency() >= 2);
    reporter.CheckAtMost("ratio_vs_direct (client with render thread / direct device, frame of "
                         "5,000 draws and 4 ms of main-thread work)",
                         reporter.Ratio("ThreadedClient", "DirectDevice"), 0.7);
    return reporter.ExitCode();
}
