// One frame of 1,000 sprites (4 x 4 pixel quads on a grid, four renderer colours) on the GL ES
// device over Mesa's surfaceless platform (llvmpipe), drawn with the shipped UI shader. The
// subject draws the queued sprites with dynamic batching allowed: runs of small sprites are
// transformed on the CPU into shared streaming chunks. The baseline draws the same queue with
// batching off: one world matrix, one streaming chunk and one draw per sprite.
// - "ratio_vs_draw_per_sprite": baseline time / subject time. Target: at least 3.
// Both end with glFinish, so the rasteriser's work is in the time of each.
// Checked: the subject's frame takes at most a few draws and the baseline's 1,000, and after
// each variant the frame shows a sprite's colour at its pixels.
#include "Platform/GL/GlContext.h"
#include "Platform/GL/GlDrawable.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/Services/BuiltinTextures.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Meshes/Sprites/SpriteMesh.h"
#include "Runtime/Meshes/Sprites/SpriteRenderData.h"
#include "Runtime/Meshes/Sprites/SpriteRenderNode.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTagRegistry.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "bench/support/BenchGlContext.h"
#include "bench/support/BenchUIShader.h"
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
constexpr int kColumns = 40;
constexpr int kRows = 25;
constexpr int kSprites = kColumns * kRows;
constexpr int kColours = 4;
constexpr std::uint32_t kPositionColorUV = 0x0D;

const ColorRGBA kColourTable[kColours] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};

struct World
{
    std::shared_ptr<GlContext> context;
    std::unique_ptr<GlDrawable> drawable;
    std::unique_ptr<GfxDeviceGLES> device;
    Shader* shader = nullptr;
    Material* material = nullptr;
    SpriteRenderData quad;
    std::vector<SpriteRenderNode> records;
    std::vector<SpriteRenderNode::BatchEntry> entries;
};

World* s_World = nullptr;

GLEntryPoints& GL()
{
    return s_World->device->Api().gl;
}

// The sprite mesh every renderer shares: a 4 x 4 quad from its origin.
bool BuildQuad(SpriteRenderData& data)
{
    SharedMeshData& mesh = data.GetWritableMeshData();
    if (!SpriteMesh::ResizeVertices(mesh, 4))
        return false;
    SpriteMesh::ResizeIndices(mesh, 6);
    const float positions[4][3] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {4, 4, 0}};
    const float uvs[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i)
    {
        std::memcpy(SpriteMesh::Positions(mesh) + i * SpriteMesh::PositionStride(mesh),
                    positions[i], 12);
        std::memcpy(SpriteMesh::UVs(mesh) + i * SpriteMesh::UVStride(mesh), uvs[i], 8);
    }
    const std::uint16_t indices[6] = {0, 2, 1, 1, 2, 3};
    std::memcpy(SpriteMesh::Indices(mesh), indices, sizeof(indices));
    SpriteMesh::SetSingleSubMesh(mesh, 6, 4);
    return true;
}

// Sprite i's pixel origin on the grid.
int SpriteX(int i)
{
    return (i % kColumns) * 6 + 4;
}
int SpriteY(int i)
{
    return (i / kColumns) * 6 + 4;
}

bool ShowsItsColour(int i)
{
    std::uint8_t pixel[4] = {};
    GL().glReadPixels(SpriteX(i) + 2, SpriteY(i) + 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    const ColorRGBA& c = kColourTable[i % kColours];
    return pixel[0] == std::uint8_t(c.r * 255) && pixel[1] == std::uint8_t(c.g * 255) &&
           pixel[2] == std::uint8_t(c.b * 255);
}

// One frame: clear, the material's pass, the queue, and the wait for the rasteriser. The draw
// count of the frame comes back.
int DrawFrame(std::uint8_t batching)
{
    World& world = *s_World;
    const float black[4] = {0, 0, 0, 1};
    world.device->ClearTarget(kGfxClearAll, black, 1.0f, 0);
    world.device->GetFrameStats().ResetFrame();
    world.material->SetPass(0, *PassContext::GetGlobal(), 0, 0);
    SpriteRenderNode::DrawBatch(*world.device, world.entries.data(),
                                std::uint32_t(world.entries.size()), kPositionColorUV, batching);
    GL().glFinish();
    return world.device->GetFrameStats().GetDrawStats().drawCalls;
}

bool FrameShowsTheSprites()
{
    return ShowsItsColour(7) && ShowsItsColour(kSprites / 2 + 1) && ShowsItsColour(kSprites - 2);
}

void BM_Batched(benchmark::State& state)
{
    int draws = 0;
    for (auto _ : state)
        draws = DrawFrame(1);
    if (draws < 1 || draws > 4 || !FrameShowsTheSprites())
        state.SkipWithError("the batched sprites did not draw in at most four draws");
}

void BM_DrawPerSprite(benchmark::State& state)
{
    int draws = 0;
    for (auto _ : state)
        draws = DrawFrame(0);
    if (draws != kSprites || !FrameShowsTheSprites())
        state.SkipWithError("the draws per sprite did not draw every sprite");
}

bool Start()
{
    s_World = new World();
    World& world = *s_World;
    if (!MakeBenchGlContext(world.context, world.drawable, kSize, kSize))
        return false;
    {
        ScopedLogCapture quiet;
        world.device.reset(
            static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x)));
    }
    if (world.device == nullptr)
        return false;
    SetGfxDevice(world.device.get());
    BuiltinShaderParamNames::Create();
    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterShaderClasses();
    RegisterTextureClasses();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    ShaderTagRegistry::Initialize();
    ShaderKeywordRegistry::Initialize();
    Texture::InitializeClass();
    if (!InitializeBuiltinTextures())
        return false;
    PassContext::CreateGlobal();
    world.shader = BenchUIShader::BuildUIShader();
    if (world.shader == nullptr || !Shader::IsSupported(world.shader))
        return false;
    world.material = Material::CreateWithShader(world.shader, 0);
    world.material->SetColor(PropertyIdForName("_Color"), Vector4f(1, 1, 1, 1));
    if (!BuildQuad(world.quad))
        return false;

    world.records.resize(kSprites);
    world.entries.resize(kSprites);
    for (int i = 0; i < kSprites; ++i)
    {
        if (!SpriteRenderNode::Fill(world.records[std::size_t(i)], world.quad,
                                    kColourTable[i % kColours], false, false))
            return false;
        SpriteRenderNode::BatchEntry& entry = world.entries[std::size_t(i)];
        entry.record = &world.records[std::size_t(i)];
        entry.worldMatrix.SetTranslate(Vector3f(float(SpriteX(i)), float(SpriteY(i)), 0.0f));
    }
    world.device->SetViewportRect(RectInt{0, 0, kSize, kSize});
    Matrix4x4f identity;
    identity.SetIdentity();
    world.device->StoreViewMatrix(identity);
    Matrix4x4f projection;
    projection.SetOrtho(0.0f, float(kSize), 0.0f, float(kSize), -1.0f, 1.0f);
    world.device->StoreProjectionMatrix(projection);
    world.device->UpdateDerivedMatrices();
    return DrawFrame(1) > 0 && FrameShowsTheSprites();
}
} // namespace

int main(int argc, char** argv)
{
    if (!Start())
    {
        std::fprintf(stderr, "bench_sprite_batching: no GL ES 3 device, UI shader or sprite "
                             "frame here\n");
        return 1;
    }
    benchmark::RegisterBenchmark("Batched", BM_Batched);
    benchmark::RegisterBenchmark("DrawPerSprite", BM_DrawPerSprite);
    RatioReporter reporter(RatioTime::Real);
    const bool ran =
        RunBenchmarksWithRatios(argc, argv, reporter, {.interleave = true, .repetitions = 5});
    // The process ends here: the GL context and the objects go with it.
    if (!ran)
        return 1;
    reporter.CheckAtLeast("ratio_vs_draw_per_sprite (one draw per sprite / dynamic batches, "
                          "1,000 sprites)",
                          reporter.Ratio("DrawPerSprite", "Batched"), 3.0);
    return reporter.ExitCode();
}
