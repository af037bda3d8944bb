// Value streams for a program of 40 vec4 uniforms on Mesa's surfaceless platform (llvmpipe),
// 1,000 streams per iteration, in which 4 of the 40 values (10%) change from one stream to the
// next. The subject uploads each stream through the program's uniform cache, which skips
// unchanged values; the baseline walks the same stream and sends every value with
// glUniform4fv.
// - "ratio_vs_upload_all": baseline time / cache time. Target: at least 2.
// Counted: the glUniform4fv calls of each variant per 1,000 streams.
// Checked: after each variant GL holds the last stream's values.

#include "Platform/GL/GlContext.h"
#include "Platform/GL/GlDrawable.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/ContextLevelGLES.h"
#include "Runtime/GfxDevice/opengles/GlCallCounter.h"
#include "Runtime/GfxDevice/opengles/GlslCompileGLES.h"
#include "Runtime/GfxDevice/opengles/GlslUniformsGLES.h"
#include "bench/support/BenchGlContext.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kUniforms = 40;
constexpr int kChanging = 4;
constexpr int kStreams = 1000;
constexpr int kDistinctStreams = 16;
constexpr std::size_t kRecordBytes = 4 + 16;

struct Uploads
{
    CallLayerGLES layer;
    std::uint32_t program = 0;
    GlslProgramParameters parameters;
    std::unique_ptr<GlslUniformCache> cache;
    // Parameter index of each uniform u_Value<i>.
    int indexOf[kUniforms] = {};
    std::vector<std::vector<std::uint8_t>> streams;
};

Uploads* s_Uploads = nullptr;

std::string VertexSource()
{
    std::string text = "#version 300 es\n";
    std::string sum = "vec4(0.0)";
    for (int i = 0; i < kUniforms; ++i)
    {
        text += "uniform vec4 u_Value" + std::to_string(i) + ";\n";
        sum += " + u_Value" + std::to_string(i);
    }
    return text + "void main() { gl_Position = " + sum + "; }\n";
}

const char* const kFragment = "#version 300 es\nprecision mediump float;\nout vec4 o_Colour;\n"
                              "void main() { o_Colour = vec4(1.0); }\n";

float ValueOf(int stream, int uniform, int component)
{
    // Uniforms below kChanging change with every stream; the rest hold one value throughout.
    const int generation = uniform < kChanging ? stream : 0;
    return static_cast<float>(generation * 100 + uniform * 4 + component);
}

void BuildStreams(Uploads& uploads)
{
    for (int stream = 0; stream < kDistinctStreams; ++stream)
    {
        std::vector<std::uint8_t> bytes;
        for (int uniform = 0; uniform < kUniforms; ++uniform)
        {
            const std::int16_t index = static_cast<std::int16_t>(uploads.indexOf[uniform]);
            const std::uint16_t count = 1;
            float values[4];
            for (int c = 0; c < 4; ++c)
                values[c] = ValueOf(stream, uniform, c);
            const std::size_t at = bytes.size();
            bytes.resize(at + kRecordBytes);
            std::memcpy(&bytes[at], &index, 2);
            std::memcpy(&bytes[at + 2], &count, 2);
            std::memcpy(&bytes[at + 4], values, 16);
        }
        const std::int32_t end = -1;
        bytes.resize(bytes.size() + 4);
        std::memcpy(&bytes[bytes.size() - 4], &end, 4);
        uploads.streams.push_back(std::move(bytes));
    }
}

void UploadThroughCache(Uploads& uploads, int streams)
{
    for (int stream = 0; stream < streams; ++stream)
    {
        const std::vector<std::uint8_t>& bytes = uploads.streams[stream % kDistinctStreams];
        uploads.cache->UploadSection(uploads.layer, bytes.data(), bytes.size());
    }
}

void UploadEverything(Uploads& uploads, int streams)
{
    GLEntryPoints& gl = uploads.layer.gl;
    for (int stream = 0; stream < streams; ++stream)
    {
        const std::vector<std::uint8_t>& bytes = uploads.streams[stream % kDistinctStreams];
        for (std::size_t at = 0; at + kRecordBytes <= bytes.size(); at += kRecordBytes)
        {
            std::int16_t index = 0;
            std::memcpy(&index, &bytes[at], 2);
            const auto* values = reinterpret_cast<const float*>(&bytes[at + 4]);
            gl.glUniform4fv(uploads.parameters.values[index].location, 1, values);
        }
    }
}

bool GlHoldsStream(Uploads& uploads, int stream)
{
    auto getUniformfv = reinterpret_cast<PFNGLGETUNIFORMFVPROC>(LookupGLFunction("glGetUniformfv"));
    for (int uniform = 0; uniform < kUniforms; ++uniform)
    {
        float read[4] = {};
        getUniformfv(uploads.program, uploads.parameters.values[uploads.indexOf[uniform]].location,
                     read);
        for (int c = 0; c < 4; ++c)
            if (read[c] != ValueOf(stream, uniform, c))
                return false;
    }
    return true;
}

void Run(benchmark::State& state, void (*upload)(Uploads&, int))
{
    Uploads& uploads = *s_Uploads;
    long calls = 0;
    for (auto _ : state)
    {
        ResetGlCallCount<&GLEntryPoints::glUniform4fv>();
        upload(uploads, kStreams);
        calls = GlCallCount<&GLEntryPoints::glUniform4fv>();
    }
    state.counters["uniform_calls_per_1000_streams"] = static_cast<double>(calls);
    if (!GlHoldsStream(uploads, (kStreams - 1) % kDistinctStreams))
        state.SkipWithError("GL does not hold the last stream's values");
}

void BM_UniformCache(benchmark::State& state)
{
    Run(state, UploadThroughCache);
}

void BM_UploadAll(benchmark::State& state)
{
    Run(state, UploadEverything);
}

bool Start(std::shared_ptr<GlContext>& context, std::unique_ptr<GlDrawable>& drawable)
{
    if (!MakeBenchGlContext(context, drawable))
        return false;
    s_Uploads = new Uploads();
    Uploads& uploads = *s_Uploads;
    CallLayerGLES& layer = uploads.layer;
    layer.Init(kLevelES31AEP);
    layer.ResetState();
    const std::string vertexSource = VertexSource();
    std::uint32_t vertex = CompileShader(layer, kGlslStageVertex, vertexSource.c_str());
    std::uint32_t fragment = CompileShader(layer, kGlslStageFragment, kFragment);
    if (!CheckShaderCompiled(layer, vertex) || !CheckShaderCompiled(layer, fragment))
        return false;
    uploads.program = CreateProgram(layer, vertex, 0, 0, 0, fragment);
    LinkProgram(layer, uploads.program);
    DeleteShader(layer, vertex);
    DeleteShader(layer, fragment);
    if (!CheckProgramLinked(layer, uploads.program))
        return false;
    uploads.parameters = ReflectGlslParameters(layer, uploads.program);
    for (int uniform = 0; uniform < kUniforms; ++uniform)
    {
        uploads.indexOf[uniform] = -1;
        const std::string name = "u_Value" + std::to_string(uniform);
        for (std::size_t i = 0; i < uploads.parameters.values.size(); ++i)
            if (uploads.parameters.values[i].name == name)
                uploads.indexOf[uniform] = static_cast<int>(i);
        if (uploads.indexOf[uniform] < 0)
            return false;
    }
    uploads.cache = std::make_unique<GlslUniformCache>(uploads.parameters);
    BuildStreams(uploads);
    CountGlCalls<&GLEntryPoints::glUniform4fv>(layer.gl);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    std::shared_ptr<GlContext> context;
    std::unique_ptr<GlDrawable> drawable;
    if (!Start(context, drawable))
    {
        std::fprintf(stderr, "bench_gles_uniform_upload: no GL ES 3 context or program here\n");
        return 1;
    }
    benchmark::RegisterBenchmark("UniformCache", BM_UniformCache)->Repetitions(5);
    benchmark::RegisterBenchmark("UploadAll", BM_UploadAll)->Repetitions(5);
    RatioReporter reporter(RatioTime::Cpu);
    const bool ran = RunBenchmarksWithRatios(argc, argv, reporter);
    SetCurrentCallLayerGLES(nullptr);
    GlContext::ClearCurrent();
    if (!ran)
        return 1;
    reporter.CheckAtLeast("ratio_vs_upload_all (every value sent / through the uniform cache, "
                          "10% of the values changing)",
                          reporter.Ratio("UploadAll", "UniformCache"), 2.0);
    return reporter.ExitCode();
}
