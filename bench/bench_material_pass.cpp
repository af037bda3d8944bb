// Applying one material's pass on 1,000 consecutive draws, on the GL ES device over Mesa's
// surfaceless platform (llvmpipe). The pass reads eight colours and four floats of the material,
// one global vector and the built-in time vector. The subject applies it through the material,
// which keeps the value streams with its live data and only reads the global and built-in
// values again; the baseline applies the same live data with its value streams rebuilt on
// every draw (`Material::ApplyPassWithSharedData`), as a render job does.
// - "ratio_vs_rebuilt_streams": baseline time / subject time. Target: at least 3.
// Checked: both bind a program of the pass, the subject reuses its streams after the first
// draw, and after each variant GL holds the material's colour and the global vector.
#include "Platform/GL/GlContext.h"
#include "Platform/GL/GlDrawable.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/PassValueStreams.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTagRegistry.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "bench/support/BenchGlContext.h"
#include "bench/support/RatioReporter.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace
{
constexpr int kDraws = 1000;
constexpr int kColours = 8;
constexpr int kFloats = 4;
constexpr int kGlslEs3 = kShaderGpuProgramGLSLFirst + 2;

std::string ProgramText()
{
    std::string uniforms = "uniform highp vec4 _Tint;\nuniform highp vec4 _Time;\n";
    std::string sum = "_Tint + _Time";
    for (int i = 0; i < kColours; ++i)
    {
        uniforms += "uniform highp vec4 _Colour" + std::to_string(i) + ";\n";
        sum += " + _Colour" + std::to_string(i);
    }
    for (int i = 0; i < kFloats; ++i)
    {
        uniforms += "uniform highp float _Amount" + std::to_string(i) + ";\n";
        sum += " + vec4(_Amount" + std::to_string(i) + ")";
    }
    return "#version 300 es\n#ifdef VERTEX\nin vec4 in_POSITION0;\n"
           "void main() { gl_Position = in_POSITION0; }\n#endif\n"
           "#ifdef FRAGMENT\nout highp vec4 o_Colour;\n" +
           uniforms + "void main() { o_Colour = " + sum + "; }\n#endif\n";
}

SerializedShader BenchShader()
{
    const std::string text = ProgramText();
    SerializedSubProgram variant;
    variant.m_GpuProgramType = kGlslEs3;
    variant.m_ProgramCode.Resize(text.size());
    std::memcpy(variant.m_ProgramCode.data(), text.data(), text.size());
    SerializedPass pass;
    pass.m_ProgramMask = 0x6;
    for (int stage = 1; stage <= 2; ++stage)
        pass.m_Programs[stage].m_SubPrograms = {variant};
    SerializedSubShader subShader;
    subShader.m_Passes.push_back(pass);
    SerializedShader parsed;
    parsed.m_Name = "Bench/MaterialPass";
    parsed.m_SubShaders.push_back(subShader);
    for (int i = 0; i < kColours; ++i)
    {
        SerializedProperty colour;
        colour.m_Name = ("_Colour" + std::to_string(i)).c_str();
        colour.m_Type = 0;
        parsed.m_Props.push_back(colour);
    }
    for (int i = 0; i < kFloats; ++i)
    {
        SerializedProperty amount;
        amount.m_Name = ("_Amount" + std::to_string(i)).c_str();
        amount.m_Type = 2;
        parsed.m_Props.push_back(amount);
    }
    return parsed;
}

struct World
{
    std::shared_ptr<GlContext> context;
    std::unique_ptr<GlDrawable> drawable;
    std::unique_ptr<GfxDeviceGLES> device;
    Shader* shader = nullptr;
    Material* material = nullptr;
    PassContext passContext;
    bool wrong = false;
};

World* s_World = nullptr;

ShaderPass& ThePass()
{
    const ParsedShader* form = s_World->shader->GetRuntimeForm();
    return *form->subShaders[0]->passes[0];
}

// What GL holds for a vector uniform of the bound program.
Vector4f BoundVector(const char* name)
{
    GLEntryPoints& gl = s_World->device->Api().gl;
    GLint program = 0;
    gl.glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    Vector4f value(-1, -1, -1, -1);
    const GLint location = gl.glGetUniformLocation(static_cast<GLuint>(program), name);
    // Only the check reads uniforms back, so the entry point is looked up here.
    static const auto getUniform =
        reinterpret_cast<PFNGLGETUNIFORMFVPROC>(eglGetProcAddress("glGetUniformfv"));
    if (location >= 0 && getUniform != nullptr)
        getUniform(static_cast<GLuint>(program), location, &value.x);
    return value;
}

bool GlHoldsTheValues()
{
    const Vector4f colour = BoundVector("_Colour3");
    const Vector4f tint = BoundVector("_Tint");
    return colour == Vector4f(0.25f, 0.5f, 0.75f, 1.0f) && tint == Vector4f(0.5f, 0.5f, 0.5f, 1.0f);
}

void BM_KeptStreams(benchmark::State& state)
{
    World& world = *s_World;
    for (auto _ : state)
        for (int draw = 0; draw < kDraws; ++draw)
            if (world.material->SetPass(0, world.passContext, 0, 0) == -1)
                world.wrong = true;
    SharedMaterialData* data = world.material->AcquireSharedData();
    const bool reused = data->KeptValueStreams().LastWasReused();
    data->Release();
    if (world.wrong || !reused || !GlHoldsTheValues())
        state.SkipWithError("the material's pass was not applied from its kept streams");
}

void BM_RebuiltStreams(benchmark::State& state)
{
    World& world = *s_World;
    SharedMaterialData* data = world.material->AcquireSharedData();
    ShaderPass& pass = ThePass();
    for (auto _ : state)
        for (int draw = 0; draw < kDraws; ++draw)
            if (Material::ApplyPassWithSharedData(*data, world.passContext, world.shader, pass, 0,
                                                  0, nullptr) == -1)
                world.wrong = true;
    data->Release();
    if (world.wrong || !GlHoldsTheValues())
        state.SkipWithError("the rebuilt streams did not bind the material's values");
}

bool Start()
{
    s_World = new World();
    World& world = *s_World;
    if (!MakeBenchGlContext(world.context, world.drawable))
        return false;
    {
        ScopedLogCapture quiet;
        world.device.reset(static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x)));
    }
    if (world.device == nullptr)
        return false;
    SetGfxDevice(world.device.get());
    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterShaderClasses();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    ShaderTagRegistry::Initialize();
    ShaderKeywordRegistry::Initialize();
    world.shader = static_cast<Shader*>(
        ProduceObject(Shader::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    *world.shader->GetParsedForm() = BenchShader();
    world.shader->PrepareOnLoadThread();
    world.shader->EnsureBuilt();
    world.material = Material::CreateWithShader(world.shader, 0);
    for (int i = 0; i < kColours; ++i)
        world.material->SetColor(PropertyIdForName(("_Colour" + std::to_string(i)).c_str()),
                                 Vector4f(0.25f, 0.5f, 0.75f, 1.0f));
    for (int i = 0; i < kFloats; ++i)
        world.material->SetFloat(PropertyIdForName(("_Amount" + std::to_string(i)).c_str()),
                                 0.125f);
    world.passContext.properties->SetVectorValue(PropertyIdForName("_Tint"),
                                                 Vector4f(0.5f, 0.5f, 0.5f, 1.0f));
    return Shader::IsSupported(world.shader);
}

void Stop()
{
    World& world = *s_World;
    if (world.material != nullptr)
        DeleteObjectAndFree(world.material);
    if (world.shader != nullptr)
        DeleteObjectAndFree(world.shader);
    ShaderKeywordRegistry::Cleanup();
    ShaderTagRegistry::Cleanup();
    CleanupObjectModel();
    SetGfxDevice(nullptr);
    world.device.reset();
    GlContext::ClearCurrent();
    delete s_World;
    s_World = nullptr;
}
} // namespace

int main(int argc, char** argv)
{
    if (!Start())
    {
        std::fprintf(stderr, "bench_material_pass: no GL ES 3 device or shader here\n");
        return 1;
    }
    benchmark::RegisterBenchmark("KeptStreams", BM_KeptStreams);
    benchmark::RegisterBenchmark("RebuiltStreams", BM_RebuiltStreams);
    RatioReporter reporter(RatioTime::Cpu);
    const bool ran =
        RunBenchmarksWithRatios(argc, argv, reporter, {.interleave = true, .repetitions = 5});
    Stop();
    if (!ran)
        return 1;
    reporter.CheckAtLeast("ratio_vs_rebuilt_streams (streams rebuilt per draw / kept with the "
                          "material's live data, 1,000 draws)",
                          reporter.Ratio("RebuiltStreams", "KeptStreams"), 3.0);
    return reporter.ExitCode();
}
