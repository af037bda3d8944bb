// Four 64 x 64 render targets (an RGBA8 texture and a depth-stencil renderbuffer each) bound
// in turn on Mesa's surfaceless platform (llvmpipe), 1,000 binds per iteration; after every
// bind the framebuffer's completeness is asked for, so the driver validates what is bound.
// The subject binds through the per-context framebuffer cache; the baseline creates a
// framebuffer, attaches both objects, checks it and deletes it again on every bind, as a back
// end without the cache would. Rendering is left out of the timed loop: on llvmpipe every
// target switch flushes the rasteriser, which costs both variants the same and hides the
// binding. After the timed runs each variant clears one pixel of every target it binds.
// - "ratio_vs_create_per_bind": baseline time / cache time. Target: at least 5.
// Checked: after each variant every target holds its own colour.

#include "Platform/GL/GlContext.h"
#include "Platform/GL/GlDrawable.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/ContextLevelGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferCacheGLES.h"
#include "bench/support/BenchGlContext.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
constexpr int kTargets = 4;
constexpr int kBinds = 1000;
constexpr int kSize = 64;

struct Targets
{
    CallLayerGLES layer;
    std::unique_ptr<FramebufferCacheGLES> cache;
    GLuint textures[kTargets] = {};
    GLuint depth[kTargets] = {};
    FramebufferAttachmentsGLES keys[kTargets];
};

Targets* s_Targets = nullptr;

const std::array<float, 4> kColours[kTargets] = {
    {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};

void ClearPixel(CallLayerGLES& layer, int target)
{
    layer.Clear(GL_COLOR_BUFFER_BIT, kColours[target].data(), false, 0, 1.0f);
}

// Binds `binds` times in turn; with `clear`, clears each bound target's pixel, else asks
// for its completeness. Returns the number of binds that found their framebuffer complete.
int BindThroughCache(Targets& targets, int binds, bool clear)
{
    int complete = 0;
    for (int bind = 0; bind < binds; ++bind)
    {
        const int target = bind % kTargets;
        targets.cache->Bind(targets.keys[target]);
        if (clear)
            ClearPixel(targets.layer, target);
        else
            complete += targets.layer.gl.glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) ==
                        GL_FRAMEBUFFER_COMPLETE;
    }
    targets.layer.gl.glFinish();
    return complete;
}

int CreatePerBind(Targets& targets, int binds, bool clear)
{
    GLEntryPoints& gl = targets.layer.gl;
    int complete = 0;
    for (int bind = 0; bind < binds; ++bind)
    {
        const int target = bind % kTargets;
        GLuint framebuffer = 0;
        gl.glGenFramebuffers(1, &framebuffer);
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
        gl.glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                  targets.textures[target], 0);
        gl.glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT,
                                     GL_RENDERBUFFER, targets.depth[target]);
        if (clear)
            ClearPixel(targets.layer, target);
        else
            complete += gl.glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        gl.glDeleteFramebuffers(1, &framebuffer);
    }
    gl.glFinish();
    // The raw calls went around the call layer's cache: make it forget the binding.
    targets.layer.BindFramebuffer(0, {kDeletedGLName, kNoGlesContext});
    return complete;
}

bool EveryTargetHoldsItsColour(Targets& targets)
{
    CallLayerGLES& layer = targets.layer;
    bool right = true;
    for (int target = 0; target < kTargets; ++target)
    {
        layer.BindFramebuffer(1, targets.cache->GetOrCreate(targets.keys[target]));
        std::array<unsigned char, 4> pixel{};
        layer.gl.glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        for (int c = 0; c < 4; ++c)
            right = right && pixel[c] == (kColours[target][c] > 0.5f ? 255 : 0);
    }
    return right;
}

void ResetTargets(Targets& targets)
{
    const float black[4] = {0, 0, 0, 0};
    targets.layer.Disable(kGlesCapScissorTest);
    for (int target = 0; target < kTargets; ++target)
    {
        targets.cache->Bind(targets.keys[target]);
        targets.layer.Clear(GL_COLOR_BUFFER_BIT, black, false, 0, 1.0f);
    }
    targets.layer.Enable(kGlesCapScissorTest);
}

void Run(benchmark::State& state, int (*bind)(Targets&, int, bool))
{
    Targets& targets = *s_Targets;
    int complete = kBinds;
    for (auto _ : state)
        complete = std::min(complete, bind(targets, kBinds, false));
    state.counters["binds_per_iteration"] = kBinds;
    ResetTargets(targets);
    bind(targets, kTargets, true);
    if (complete != kBinds)
        state.SkipWithError("a bound framebuffer was not complete");
    else if (!EveryTargetHoldsItsColour(targets))
        state.SkipWithError("a target does not hold its colour");
}

void BM_FramebufferCache(benchmark::State& state)
{
    Run(state, BindThroughCache);
}

void BM_CreatePerBind(benchmark::State& state)
{
    Run(state, CreatePerBind);
}

bool Start(std::shared_ptr<GlContext>& context, std::unique_ptr<GlDrawable>& drawable)
{
    if (!MakeBenchGlContext(context, drawable))
        return false;
    s_Targets = new Targets();
    Targets& targets = *s_Targets;
    CallLayerGLES& layer = targets.layer;
    layer.Init(kLevelES31AEP);
    layer.ResetState();
    targets.cache = std::make_unique<FramebufferCacheGLES>(layer);
    GLEntryPoints& gl = layer.gl;
    gl.glGenTextures(kTargets, targets.textures);
    gl.glGenRenderbuffers(kTargets, targets.depth);
    for (int target = 0; target < kTargets; ++target)
    {
        layer.BindTexture(targets.textures[target], GL_TEXTURE_2D);
        gl.glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, kSize, kSize);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, targets.depth[target]);
        gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kSize, kSize);
        FramebufferAttachmentsGLES& key = targets.keys[target];
        key.colorCount = 1;
        key.color[0].texture = targets.textures[target];
        key.hasDepth = 1;
        key.depthRenderbuffer = targets.depth[target];
        key.stencilRenderbuffer = targets.depth[target];
    }
    gl.glViewport(0, 0, kSize, kSize);
    gl.glScissor(1, 1, 1, 1);
    layer.Enable(kGlesCapScissorTest);
    return gl.glGetError() == GL_NO_ERROR;
}
} // namespace

int main(int argc, char** argv)
{
    std::shared_ptr<GlContext> context;
    std::unique_ptr<GlDrawable> drawable;
    if (!Start(context, drawable))
    {
        std::fprintf(stderr, "bench_gles_render_target_bind: no GL ES 3 context here\n");
        return 1;
    }
    benchmark::RegisterBenchmark("FramebufferCache", BM_FramebufferCache)->Repetitions(5);
    benchmark::RegisterBenchmark("CreatePerBind", BM_CreatePerBind)->Repetitions(5);
    RatioReporter reporter(RatioTime::Cpu);
    const bool ran = RunBenchmarksWithRatios(argc, argv, reporter);
    SetCurrentCallLayerGLES(nullptr);
    GlContext::ClearCurrent();
    if (!ran)
        return 1;
    reporter.CheckAtLeast("ratio_vs_create_per_bind (create and attach per bind / framebuffer "
                          "cache, four targets)",
                          reporter.Ratio("CreatePerBind", "FramebufferCache"), 5.0);
    return reporter.ExitCode();
}
