// One forward-rendered frame of 2,000 renderers of one quad mesh and one material (4 x 4 pixel
// quads on a grid) on the GL ES device over Mesa's surfaceless platform (llvmpipe), drawn by
// the forward loop through the mesh renderer's node drawing. The subject's material enables
// instancing and the loop batches: the pass's instanced variant draws the renderers in sets of
// 250 through its instance arrays. The baseline's material does not, and batching is off: one
// world matrix and one draw per renderer.
// - "ratio_vs_draw_per_renderer": baseline time / subject time. Target: at least 3.
// Both end with glFinish, so the rasteriser's work is in the time of each.
// Checked: the subject's frame takes 8 draws and the baseline's 2,000, and both frames are the
// same image, with every renderer's quad red at its centre.
#include "Platform/GL/GlContext.h"
#include "Platform/GL/GlDrawable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/SceneCullingOutput.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/Services/BuiltinTextures.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/Renderers/SharedMeshBuffers.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTagRegistry.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "bench/support/BenchGlContext.h"
#include "bench/support/RatioReporter.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kSize = 256;
constexpr int kColumns = 50;
constexpr int kRows = 40;
constexpr int kRenderers = kColumns * kRows;
constexpr int kInstancesPerSet = 250;
constexpr int kGlslEs3 = kShaderGpuProgramGLSLFirst + 2;

struct Frame
{
    Material* material = nullptr;
    RenderNodeQueue nodes{kMemTempAlloc};
    std::vector<RenderQueueEntry> queue;
};

struct World
{
    std::shared_ptr<GlContext> context;
    std::unique_ptr<GlDrawable> drawable;
    std::unique_ptr<GfxDeviceGLES> device;
    Shader* shader = nullptr;
    Mesh* quad = nullptr;
    Camera* camera = nullptr;
    Frame instanced;
    Frame perRenderer;
    std::vector<std::uint8_t> baselineImage;
};

World* s_World = nullptr;

GLEntryPoints& GL()
{
    return s_World->device->Api().gl;
}

// Red where the quad lands: placed by the renderer's world matrix, or in the instanced variant
// by its element of the instance arrays.
std::string PlacedProgram(bool instanced)
{
    const std::string placement =
        instanced ? "layout(std140) uniform VeltaDrawCallInfo { highp mat4 velta_ObjectToWorldArray[" +
                        std::to_string(kInstancesPerSet) +
                        "]; };\nuniform highp float velta_BaseInstanceID;\n"
                        "highp mat4 World() { return velta_ObjectToWorldArray[int(velta_BaseInstanceID) + gl_InstanceID]; }\n"
                  : "uniform highp mat4 velta_ObjectToWorld;\nhighp mat4 World() { return velta_ObjectToWorld; }\n";
    return "#version 300 es\n#ifdef VERTEX\nin highp vec4 in_POSITION0;\nuniform highp mat4 velta_MatrixVP;\n" +
           placement +
           "void main() { gl_Position = velta_MatrixVP * (World() * in_POSITION0); }\n#endif\n"
           "#ifdef FRAGMENT\nout highp vec4 o_Colour;\nvoid main() { o_Colour = vec4(1.0, 0.0, 0.0, 1.0); }\n#endif\n";
}

SerializedSubProgram Variant(const std::string& text, const ShaderKeywordSet& keywords)
{
    SerializedSubProgram variant;
    variant.m_GpuProgramType = kGlslEs3;
    variant.m_ProgramCode.Resize(text.size());
    std::memcpy(variant.m_ProgramCode.data(), text.data(), text.size());
    variant.m_KeywordSet = keywords;
    return variant;
}

Shader* BuildPlacedShader()
{
    ShaderKeywordSet instancing;
    instancing.Enable(kKeywordInstancingOn);
    SerializedPass pass;
    pass.m_ProgramMask = 0x6;
    pass.m_HasInstancingVariant = true;
    pass.m_State.culling = {0.0f, -1};
    for (int stage = 1; stage <= 2; ++stage)
        pass.m_Programs[stage].m_SubPrograms = {Variant(PlacedProgram(false), {}),
                                                Variant(PlacedProgram(true), instancing)};
    SerializedSubShader subShader;
    subShader.m_Passes.push_back(pass);
    SerializedShader parsed;
    parsed.m_Name = "Bench/Placed";
    parsed.m_SubShaders.push_back(subShader);
    auto* shader = static_cast<Shader*>(
        ProduceObject(Shader::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    *shader->GetParsedForm() = parsed;
    shader->PrepareOnLoadThread();
    shader->EnsureBuilt();
    return shader;
}

Mesh* BuildQuad()
{
    auto* mesh = static_cast<Mesh*>(
        ProduceObject(Mesh::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->ResetToDefaults();
    const float positions[4][3] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {4, 4, 0}};
    mesh->SetVertices(&positions[0][0], 4);
    const std::uint16_t indices[6] = {0, 2, 1, 1, 2, 3};
    if (!mesh->SetTriangles16(indices, 6, 0, 0, true))
        return nullptr;
    mesh->FlushPendingChanges();
    return mesh;
}

// Renderer i's pixel origin on the grid.
int RendererX(int i)
{
    return (i % kColumns) * 5 + 3;
}
int RendererY(int i)
{
    return (i / kColumns) * 5 + 3;
}

// The frame's renderers as the mesh renderer queues them: its mesh buffers, its draw callbacks.
void FillFrame(Frame& frame, Mesh& quad)
{
    for (int i = 0; i < kRenderers; ++i)
    {
        const std::uint32_t index = frame.nodes.AddNode();
        QueuedRenderNode& node = frame.nodes.GetNode(index);
        node.transform.worldMatrix.SetTranslate(Vector3f(float(RendererX(i)), float(RendererY(i)), 0));
        node.block.lightmapIndex = 0xFFFF;
        node.materialCount = 1;
        node.materials = static_cast<RenderNodeMaterial*>(
            frame.nodes.GetScratch().Allocate(sizeof(RenderNodeMaterial)));
        new (node.materials) RenderNodeMaterial();
        node.materials[0].data = frame.material->AcquireSharedData();
        node.meshId = std::uint32_t(quad.GetInstanceID()) & 0xFFFFFFu;
        void* memory = frame.nodes.GetScratch().Allocate(sizeof(SharedMeshBuffers));
        auto* buffers = new (memory) SharedMeshBuffers();
        SharedMeshBuffers::Acquire(*buffers, quad, nullptr, 0);
        node.customData = buffers;
        node.draw = &DrawMeshRenderNode;
        node.batchDraw = &DrawMeshRenderNodes;
        node.cleanup = &ReleaseMeshRenderNode;
        node.drawRange = &MeshRenderNodeDrawRange;
        RenderQueueEntry entry;
        entry.shader = s_World->shader;
        entry.nodeIndex = index;
        entry.renderQueue = 2000;
        frame.queue.push_back(entry);
    }
}

// One frame: clear, the forward loop over the queue, and the wait for the rasteriser. The
// draw count of the frame comes back.
int DrawFrame(Frame& frame, std::uint32_t jobFlags)
{
    World& world = *s_World;
    const float black[4] = {0, 0, 0, 1};
    world.device->ClearTarget(kGfxClearAll, black, 1.0f, 0);
    world.device->GetFrameStats().ResetFrame();
    RenderLoopContext* context = new RenderLoopContext();
    context->camera = world.camera;
    context->nodeQueue = &frame.nodes;
    {
        SceneCullingOutput culling;
        RenderForwardQueue(*context, frame.queue, culling, true, jobFlags, false, 0);
    }
    context->nodeQueue = nullptr;
    context->Release();
    GL().glFinish();
    return world.device->GetFrameStats().GetDrawStats().drawCalls;
}

std::vector<std::uint8_t> ReadFrame()
{
    std::vector<std::uint8_t> texels(std::size_t(kSize) * kSize * 4);
    GL().glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

// Every renderer's quad is red at its centre, and nothing else is drawn between them.
bool FrameShowsTheRenderers(const std::vector<std::uint8_t>& image)
{
    for (int i = 0; i < kRenderers; ++i)
    {
        const std::size_t centre = (std::size_t(RendererY(i) + 2) * kSize + std::size_t(RendererX(i) + 2)) * 4;
        const std::size_t gap = (std::size_t(RendererY(i) + 4) * kSize + std::size_t(RendererX(i) + 4)) * 4;
        if (image[centre] != 255 || image[centre + 1] != 0 || image[gap] != 0)
            return false;
    }
    return true;
}

void BM_Instanced(benchmark::State& state)
{
    int draws = 0;
    for (auto _ : state)
        draws = DrawFrame(s_World->instanced, 0);
    const std::vector<std::uint8_t> image = ReadFrame();
    if (draws != kRenderers / kInstancesPerSet || !FrameShowsTheRenderers(image) ||
        image != s_World->baselineImage)
        state.SkipWithError("the instanced frame did not draw every renderer in 8 draws");
}

void BM_DrawPerRenderer(benchmark::State& state)
{
    int draws = 0;
    for (auto _ : state)
        draws = DrawFrame(s_World->perRenderer, 1);
    if (draws != kRenderers || !FrameShowsTheRenderers(ReadFrame()))
        state.SkipWithError("the draws per renderer did not draw every renderer");
}

bool StartEngine(World& world)
{
    if (!MakeBenchGlContext(world.context, world.drawable, kSize, kSize))
        return false;
    {
        ScopedLogCapture quiet;
        world.device.reset(static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x)));
    }
    if (world.device == nullptr)
        return false;
    SetGfxDevice(world.device.get());
    BuiltinShaderParamNames::Create();
    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterShaderClasses();
    RegisterTextureClasses();
    RegisterMeshClasses();
    RegisterCameraClass();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    ShaderTagRegistry::Initialize();
    ShaderKeywordRegistry::Initialize();
    Texture::InitializeClass();
    if (!InitializeBuiltinTextures())
        return false;
    PassContext::CreateGlobal();
    return true;
}

bool Start()
{
    s_World = new World();
    World& world = *s_World;
    if (!StartEngine(world))
        return false;
    world.shader = BuildPlacedShader();
    world.quad = BuildQuad();
    if (world.shader == nullptr || !Shader::IsSupported(world.shader) || world.quad == nullptr)
        return false;
    world.camera = static_cast<Camera*>(
        ProduceObject(Camera::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    world.camera->ResetToDefaults();
    world.instanced.material = Material::CreateWithShader(world.shader, 0);
    world.instanced.material->SetEnableInstancingVariants(true);
    world.perRenderer.material = Material::CreateWithShader(world.shader, 0);
    FillFrame(world.instanced, *world.quad);
    FillFrame(world.perRenderer, *world.quad);
    world.device->SetViewportRect(RectInt{0, 0, kSize, kSize});
    Matrix4x4f projection;
    projection.SetOrtho(0.0f, float(kSize), 0.0f, float(kSize), -1.0f, 1.0f);
    world.device->StoreProjectionMatrix(projection);
    if (DrawFrame(world.perRenderer, 1) != kRenderers)
        return false;
    world.baselineImage = ReadFrame();
    return FrameShowsTheRenderers(world.baselineImage);
}
} // namespace

int main(int argc, char** argv)
{
    if (!Start())
    {
        std::fprintf(stderr, "bench_forward_instancing: no GL ES 3 device, shader, mesh or "
                             "forward frame here\n");
        return 1;
    }
    benchmark::RegisterBenchmark("Instanced", BM_Instanced);
    benchmark::RegisterBenchmark("DrawPerRenderer", BM_DrawPerRenderer);
    RatioReporter reporter(RatioTime::Real);
    const bool ran =
        RunBenchmarksWithRatios(argc, argv, reporter, {.interleave = true, .repetitions = 5});
    // The process ends here: the GL context and the objects go with it.
    if (!ran)
        return 1;
    reporter.CheckAtLeast("ratio_vs_draw_per_renderer (one draw per renderer / batched and "
                          "instanced, 2,000 renderers)",
                          reporter.Ratio("DrawPerRenderer", "Instanced"), 3.0);
    return reporter.ExitCode();
}
