// 10,000 small draws on Mesa's surfaceless platform (llvmpipe), each setting the state it
// needs: program, depth test, blending, culling, a texture, a vertex attribute and the index
// buffer. The state mostly repeats: every 16th draw switches program and texture. The subject
// goes through the call layer's cached wrappers; the baseline makes the same GL calls raw,
// through the same entry-point table. Both end with glFinish, so the draws are done inside the
// timed region. The ratio compares the drawing thread's CPU time, which is where the calls
// cost; the rasteriser's own threads are left out.
// - "ratio_vs_raw": raw time / cached time. Target: at least 1.5.
// Counted: the GL calls each variant issues per 10,000 draws (reported as counters).
// Checked: both variants leave the same pixel in the target.

#include "Platform/GL/GlContext.h"
#include "Platform/GL/GlDrawable.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/ContextLevelGLES.h"
#include "Runtime/GfxDevice/opengles/GlCallCounter.h"
#include "bench/support/BenchGlContext.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
constexpr int kDraws = 10000;

const char* const kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 a_Position;
void main() { gl_Position = vec4(a_Position, 0.0, 1.0); }
)";
const char* const kFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D u_Texture;
out vec4 o_Colour;
void main() { o_Colour = texture(u_Texture, vec2(0.5)); }
)";

struct Scene
{
    CallLayerGLES layer;
    GLuint programs[2] = {};
    GLuint textures[2] = {};
    GLuint vertices = 0;
    GLuint indices = 0;
};

Scene* s_Scene = nullptr;

GLuint Compile(GLEntryPoints& gl, GLenum kind, const char* text)
{
    GLuint shader = gl.glCreateShader(kind);
    gl.glShaderSource(shader, 1, &text, nullptr);
    gl.glCompileShader(shader);
    return shader;
}

GLuint MakeProgram(GLEntryPoints& gl)
{
    GLuint program = gl.glCreateProgram();
    GLuint vertex = Compile(gl, GL_VERTEX_SHADER, kVertexShader);
    GLuint fragment = Compile(gl, GL_FRAGMENT_SHADER, kFragmentShader);
    gl.glAttachShader(program, vertex);
    gl.glAttachShader(program, fragment);
    gl.glLinkProgram(program);
    gl.glDeleteShader(vertex);
    gl.glDeleteShader(fragment);
    GLint linked = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked ? program : 0;
}

GLuint MakeTexture(GLEntryPoints& gl, std::array<unsigned char, 4> texel)
{
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel.data());
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return texture;
}

// Every GL call either variant makes is counted.
void CountCalls(GLEntryPoints& gl)
{
    CountGlCalls<&GLEntryPoints::glUseProgram>(gl);
    CountGlCalls<&GLEntryPoints::glEnable>(gl);
    CountGlCalls<&GLEntryPoints::glDisable>(gl);
    CountGlCalls<&GLEntryPoints::glCullFace>(gl);
    CountGlCalls<&GLEntryPoints::glActiveTexture>(gl);
    CountGlCalls<&GLEntryPoints::glBindTexture>(gl);
    CountGlCalls<&GLEntryPoints::glBindBuffer>(gl);
    CountGlCalls<&GLEntryPoints::glEnableVertexAttribArray>(gl);
    CountGlCalls<&GLEntryPoints::glVertexAttribPointer>(gl);
    CountGlCalls<&GLEntryPoints::glDrawElements>(gl);
}

long CountedCalls()
{
    return GlCallCount<&GLEntryPoints::glUseProgram>() + GlCallCount<&GLEntryPoints::glEnable>() +
           GlCallCount<&GLEntryPoints::glDisable>() + GlCallCount<&GLEntryPoints::glCullFace>() +
           GlCallCount<&GLEntryPoints::glActiveTexture>() +
           GlCallCount<&GLEntryPoints::glBindTexture>() +
           GlCallCount<&GLEntryPoints::glBindBuffer>() +
           GlCallCount<&GLEntryPoints::glEnableVertexAttribArray>() +
           GlCallCount<&GLEntryPoints::glVertexAttribPointer>() +
           GlCallCount<&GLEntryPoints::glDrawElements>();
}

void ResetCounts()
{
    ResetGlCallCount<&GLEntryPoints::glUseProgram>();
    ResetGlCallCount<&GLEntryPoints::glEnable>();
    ResetGlCallCount<&GLEntryPoints::glDisable>();
    ResetGlCallCount<&GLEntryPoints::glCullFace>();
    ResetGlCallCount<&GLEntryPoints::glActiveTexture>();
    ResetGlCallCount<&GLEntryPoints::glBindTexture>();
    ResetGlCallCount<&GLEntryPoints::glBindBuffer>();
    ResetGlCallCount<&GLEntryPoints::glEnableVertexAttribArray>();
    ResetGlCallCount<&GLEntryPoints::glVertexAttribPointer>();
    ResetGlCallCount<&GLEntryPoints::glDrawElements>();
}

void DrawCached(Scene& scene)
{
    CallLayerGLES& layer = scene.layer;
    for (int draw = 0; draw < kDraws; ++draw)
    {
        const int variant = (draw / 16) & 1;
        layer.UseProgram(scene.programs[variant]);
        layer.Enable(kGlesCapDepthTest);
        layer.Disable(kGlesCapBlend);
        layer.SetCullMode(2);
        layer.SetActiveTexture(0);
        layer.BindTexture(scene.textures[variant], GL_TEXTURE_2D);
        layer.SetVertexAttribute(0, scene.vertices, 0, 2, GL_FLOAT, 8, 0);
        layer.BindElementArrayBuffer(scene.indices);
        layer.DrawElements(kGlesTopologyTriangles, 0, 3, 0, 1);
    }
    layer.gl.glFinish();
}

void DrawRaw(Scene& scene)
{
    GLEntryPoints& gl = scene.layer.gl;
    for (int draw = 0; draw < kDraws; ++draw)
    {
        const int variant = (draw / 16) & 1;
        gl.glUseProgram(scene.programs[variant]);
        gl.glEnable(GL_DEPTH_TEST);
        gl.glDisable(GL_BLEND);
        gl.glCullFace(GL_BACK);
        gl.glEnable(GL_CULL_FACE);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, scene.textures[variant]);
        gl.glEnableVertexAttribArray(0);
        gl.glBindBuffer(GL_ARRAY_BUFFER, scene.vertices);
        gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, scene.indices);
        gl.glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr);
    }
    gl.glFinish();
}

std::array<unsigned char, 4> ReadPixel(Scene& scene)
{
    std::array<unsigned char, 4> pixel{};
    scene.layer.gl.glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
}

void Run(benchmark::State& state, void (*draw)(Scene&))
{
    Scene& scene = *s_Scene;
    long calls = 0;
    for (auto _ : state)
    {
        ResetCounts();
        draw(scene);
        calls = CountedCalls();
    }
    state.counters["gl_calls_per_10000_draws"] = static_cast<double>(calls);
    // The last draw's texture: red for variant 0, green for variant 1.
    const bool green = (((kDraws - 1) / 16) & 1) != 0;
    const std::array<unsigned char, 4> expected = {static_cast<unsigned char>(green ? 0 : 255),
                                                   static_cast<unsigned char>(green ? 255 : 0), 0,
                                                   255};
    if (ReadPixel(scene) != expected)
        state.SkipWithError("the draws left the wrong pixel");
}

void BM_CachedWrappers(benchmark::State& state)
{
    Run(state, DrawCached);
}

void BM_RawCalls(benchmark::State& state)
{
    Run(state, DrawRaw);
}

bool Start(std::shared_ptr<GlContext>& context, std::unique_ptr<GlDrawable>& drawable)
{
    if (!MakeBenchGlContext(context, drawable))
        return false;
    s_Scene = new Scene();
    Scene& scene = *s_Scene;
    scene.layer.Init(kLevelES31AEP);
    GLEntryPoints& gl = scene.layer.gl;
    scene.programs[0] = MakeProgram(gl);
    scene.programs[1] = MakeProgram(gl);
    scene.textures[0] = MakeTexture(gl, {255, 0, 0, 255});
    scene.textures[1] = MakeTexture(gl, {0, 255, 0, 255});
    // A small triangle over the pixel that is read back, so that rasterising stays cheap.
    const float vertices[] = {-0.75f, -0.75f, -0.25f, -0.75f, -0.75f, -0.25f};
    const std::uint16_t indices[] = {0, 1, 2};
    gl.glGenBuffers(1, &scene.vertices);
    gl.glBindBuffer(GL_ARRAY_BUFFER, scene.vertices);
    gl.glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
    gl.glGenBuffers(1, &scene.indices);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, scene.indices);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
    gl.glBindVertexArray(scene.layer.GenVertexArray().name);
    // The triangle is wound counter-clockwise, so the engine's clockwise front face keeps it.
    scene.layer.ResetState();
    gl.glFrontFace(GL_CCW);
    gl.glDepthFunc(GL_ALWAYS);
    CountCalls(gl);
    if (scene.programs[0] == 0 || scene.programs[1] == 0)
        return false;
    // The rasteriser compiles its code for each new state on first use: one untimed pass of
    // each variant keeps that out of whichever variant would run first.
    DrawCached(scene);
    DrawRaw(scene);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    std::shared_ptr<GlContext> context;
    std::unique_ptr<GlDrawable> drawable;
    if (!Start(context, drawable))
    {
        std::fprintf(stderr, "bench_gles_state_cache: no GL ES 3 context and program here\n");
        return 1;
    }
    // One pass takes a few milliseconds: nine repetitions give a steadier median.
    benchmark::RegisterBenchmark("CachedWrappers", BM_CachedWrappers)->Repetitions(9);
    benchmark::RegisterBenchmark("RawCalls", BM_RawCalls)->Repetitions(9);
    RatioReporter reporter(RatioTime::Cpu);
    const bool ran = RunBenchmarksWithRatios(argc, argv, reporter);
    SetCurrentCallLayerGLES(nullptr);
    GlContext::ClearCurrent();
    if (!ran)
        return 1;
    reporter.CheckAtLeast("ratio_vs_raw (raw GL calls / cached wrappers, 10,000 draws)",
                          reporter.Ratio("RawCalls", "CachedWrappers"), 1.5);
    return reporter.ExitCode();
}
