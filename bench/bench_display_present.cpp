// Presenting a 1280 x 720 GL ES surface off screen (Mesa's surfaceless platform, llvmpipe)
// through the display connection against the bare GL and EGL calls that do the same work on
// the same surface. Each frame clears the buffer the engine renders into to a colour that
// alternates between frames, presents, and reads one pixel of the presentable buffer back,
// which both checks the frame and waits for the rasteriser to finish it. Every iteration
// renders one frame of each kind and times one of them, so that both share the machine's load;
// the checked ratios compare the medians of all frame times of each kind.
// - "ratio_vs_bare_swap": a surface rendered at its presentable size, through
//   PreparePresentGLES (the resolve step) and PresentGLES, against a clear of the drawable's own
//   framebuffer and eglSwapBuffers. Target: at most 1.2.
// - "ratio_vs_bare_msaa_resolve": 4x multisampling, resolved into the presentable buffer,
//   against the same clear, glBlitFramebuffer and eglSwapBuffers. Target: at most 1.2.
// - "ratio_vs_bare_target_blit": a 640 x 360 target stretched over the presentable buffer by
//   the engine's blit, against the same clear and the blit program drawn by hand. Target: at
//   most 1.2.
// Checked: every frame's pixel has the colour of its frame.

#include "Classes/Velta/DisplayManager.h"
#include "Classes/Velta/GlesHelper.h"
#include "Platform/GL/GlContext.h"
#include "Platform/GL/GlDisplay.h"
#include "Platform/GL/GlDrawable.h"
#include "Platform/GL/RenderingApiChoice.h"
#include "Runtime/GfxDevice/opengles/GlesRenderSurfaces.h"
#include "bench/support/RatioReporter.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace
{
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

struct Colour
{
    float red;
    float green;
    unsigned char expectedRed;
    unsigned char expectedGreen;
};

constexpr Colour kColours[2] = {{1.0f, 0.0f, 255, 0}, {0.0f, 1.0f, 0, 255}};

bool PixelIs(const Colour& colour)
{
    unsigned char pixel[4] = {};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return pixel[0] == colour.expectedRed && pixel[1] == colour.expectedGreen && pixel[2] == 0;
}

// One display manager with a main display of the given layout; the surface's context is made
// current for the measured frames.
class Display
{
public:
    Display(int msaa, int renderW, int renderH)
    {
        auto screen = std::make_shared<DisplayScreen>();
        screen->pixelWidth = kWidth;
        screen->pixelHeight = kHeight;
        SetPlatformScreens({screen});
        DisplayManager::Initialize();
        m_Main = DisplayManager::Instance().MainDisplay();
        m_Main->CreateWithWindow(nullptr, kWidth, kHeight, 1.0f);
        RenderingSurfaceParams params;
        params.msaaSampleCount = msaa;
        params.renderW = renderW;
        params.renderH = renderH;
        m_Main->RecreateSurface(params);
        m_Surface = m_Main->SurfaceGLES();
        ShellSetGlesContext(m_Surface->context.get());
    }
    ~Display()
    {
        GlContext::ClearCurrent();
        DisplayManager::DestroyInstance();
    }

    VeltaDisplaySurfaceGLES* Surface() const { return m_Surface; }

private:
    DisplayConnection* m_Main = nullptr;
    VeltaDisplaySurfaceGLES* m_Surface = nullptr;
};

void ClearBound(const Colour& colour)
{
    glClearColor(colour.red, colour.green, 0.0f, 1.0f);
    glClearDepthf(1.0f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// One frame through the display connection.
void ConnectionFrame(VeltaDisplaySurfaceGLES* surface, const Colour& colour)
{
    ClearEngineBuffersGLES(surface, colour.red, colour.green, 0.0f, 1.0f);
    DisplayManager::Instance().Present();
}

void Swap(const VeltaDisplaySurfaceGLES* surface)
{
    eglSwapBuffers(surface->drawable->Display().Handle(), surface->drawable->Handle());
}

// The same frames by hand, on the same surface.
void BareSwapFrame(VeltaDisplaySurfaceGLES* surface, const Colour& colour)
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kWidth, kHeight);
    ClearBound(colour);
    Swap(surface);
}

void BareMsaaFrame(VeltaDisplaySurfaceGLES* surface, const Colour& colour)
{
    glBindFramebuffer(GL_FRAMEBUFFER, surface->msaaFB);
    glViewport(0, 0, kWidth, kHeight);
    ClearBound(colour);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, surface->msaaFB);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    Swap(surface);
}

void BareTargetFrame(VeltaDisplaySurfaceGLES* surface, const Colour& colour)
{
    glBindFramebuffer(GL_FRAMEBUFFER, surface->targetFB);
    glViewport(0, 0, kWidth / 2, kHeight / 2);
    ClearBound(colour);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kWidth, kHeight);
    GlesClearColorTarget();
    GlesDrawTextureOverTarget(surface->targetColorRT);
    Swap(surface);
}

using Frame = void (*)(VeltaDisplaySurfaceGLES*, const Colour&);

// Every frame's time of both kinds, over all repetitions of both benchmarks of a pair. On a
// loaded machine a frame now and then waits for a processor for several milliseconds; the
// medians of the frame times compare the work without those waits.
struct FrameTimes
{
    std::vector<double> connection;
    std::vector<double> bare;
};

FrameTimes s_SwapTimes;
FrameTimes s_MsaaTimes;
FrameTimes s_TargetTimes;

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

double MedianRatio(const FrameTimes& times)
{
    const double bare = Median(times.bare);
    return bare > 0.0 ? Median(times.connection) / bare : 0.0;
}

// Each iteration renders, presents and checks one frame of each kind, in alternating order,
// and times only the one this benchmark measures, so that subject and baseline share the
// machine's load (llvmpipe rasterises on several threads, and the machine is shared).
void Interleaved(benchmark::State& state, int msaa, int renderW, Frame baseline, bool timeBaseline,
                 FrameTimes& times)
{
    Display display(msaa, renderW, renderW > 0 ? kHeight / 2 : -1);
    VeltaDisplaySurfaceGLES* surface = display.Surface();
    if ((msaa > 1) != (surface->msaaFB != 0) || (renderW > 0) != (surface->targetFB != 0))
    {
        state.SkipWithError("the surface does not have the layout asked for");
        return;
    }
    unsigned frame = 0;
    for (auto _ : state)
    {
        double measured = 0.0;
        for (int turn = 0; turn < 2; ++turn)
        {
            const bool baselineTurn = (turn == 0) == (frame % 2 == 0);
            const Colour& colour = kColours[(frame + static_cast<unsigned>(turn)) % 2];
            const auto begin = std::chrono::steady_clock::now();
            (baselineTurn ? baseline : ConnectionFrame)(surface, colour);
            const bool right = PixelIs(colour);
            const auto end = std::chrono::steady_clock::now();
            if (!right)
            {
                state.SkipWithError(baselineTurn ? "a frame made by hand has the wrong colour"
                                                 : "a presented frame has the wrong colour");
                return;
            }
            const double seconds = std::chrono::duration<double>(end - begin).count();
            (baselineTurn ? times.bare : times.connection).push_back(seconds);
            if (baselineTurn == timeBaseline)
                measured = seconds;
        }
        state.SetIterationTime(measured);
        ++frame;
    }
}

void BM_ConnectionPresent(benchmark::State& state)
{
    Interleaved(state, 0, -1, &BareSwapFrame, false, s_SwapTimes);
}

void BM_BareSwapBuffers(benchmark::State& state)
{
    Interleaved(state, 0, -1, &BareSwapFrame, true, s_SwapTimes);
}

void BM_ConnectionMsaaPresent(benchmark::State& state)
{
    Interleaved(state, 4, -1, &BareMsaaFrame, false, s_MsaaTimes);
}

void BM_BareMsaaResolve(benchmark::State& state)
{
    Interleaved(state, 4, -1, &BareMsaaFrame, true, s_MsaaTimes);
}

void BM_ConnectionTargetPresent(benchmark::State& state)
{
    Interleaved(state, 0, kWidth / 2, &BareTargetFrame, false, s_TargetTimes);
}

void BM_BareTargetBlit(benchmark::State& state)
{
    Interleaved(state, 0, kWidth / 2, &BareTargetFrame, true, s_TargetTimes);
}

bool StartGles()
{
    // Off screen on the software rasteriser, so that every machine measures the same path.
    setenv("EGL_PLATFORM", "surfaceless", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    const int list[] = {apiOpenGLES3};
    SelectRenderingApi(list, 1);
    if (VeltaSelectedRenderingAPI() != apiOpenGLES3)
        return false;
    InitRenderingGLES();
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (!StartGles())
    {
        std::fprintf(stderr, "bench_display_present: no GL ES 3 context on this machine\n");
        return 1;
    }
    const std::pair<const char*, void (*)(benchmark::State&)> benchmarks[] = {
        {"ConnectionPresent", BM_ConnectionPresent},
        {"BareSwapBuffers", BM_BareSwapBuffers},
        {"ConnectionMsaaPresent", BM_ConnectionMsaaPresent},
        {"BareMsaaResolve", BM_BareMsaaResolve},
        {"ConnectionTargetPresent", BM_ConnectionTargetPresent},
        {"BareTargetBlit", BM_BareTargetBlit},
    };
    for (const auto& [name, function] : benchmarks)
        benchmark::RegisterBenchmark(name, function)->Repetitions(5)->UseManualTime();
    RatioReporter reporter;
    const bool ran = RunBenchmarksWithRatios(argc, argv, reporter);
    ResetRenderingApiSelection();
    CloseGlDisplay();
    if (!ran)
        return 1;
    for (const auto& [label, times] :
         {std::pair{"swap", &s_SwapTimes}, std::pair{"multisample resolve", &s_MsaaTimes},
          std::pair{"target blit", &s_TargetTimes}})
        std::printf("median frame, %s: connection %.3f ms, bare %.3f ms (%zu frames each)\n", label,
                    Median(times->connection) * 1e3, Median(times->bare) * 1e3, times->bare.size());
    std::printf("mean-time ratios: swap %.3f, multisample resolve %.3f, target blit %.3f\n",
                reporter.Ratio("ConnectionPresent", "BareSwapBuffers"),
                reporter.Ratio("ConnectionMsaaPresent", "BareMsaaResolve"),
                reporter.Ratio("ConnectionTargetPresent", "BareTargetBlit"));
    reporter.CheckAtMost("ratio_vs_bare_swap (median frame through the display connection / "
                         "clear and eglSwapBuffers, 1280 x 720)",
                         MedianRatio(s_SwapTimes), 1.2);
    reporter.CheckAtMost("ratio_vs_bare_msaa_resolve (median 4x multisampled frame / clear, "
                         "glBlitFramebuffer and eglSwapBuffers)",
                         MedianRatio(s_MsaaTimes), 1.2);
    reporter.CheckAtMost("ratio_vs_bare_target_blit (median 640 x 360 target frame / clear, blit "
                         "draw and eglSwapBuffers)",
                         MedianRatio(s_TargetTimes), 1.2);
    return reporter.ExitCode();
}
