// One frame of an overlay canvas with 2,000 images (4 x 4 pixel quads on a grid) that use four
// materials of the shipped UI shader, on the GL ES device over Mesa's surfaceless platform
// (llvmpipe). The subject draws the canvas as batched: the canvas update and the overlay pass,
// which gives one draw per material group; the images do not change between frames, so the
// update keeps the batches of the first frame. The baseline draws the same geometry with one draw
// per image: the image's material pass, its property sheet and its six indices.
// - "ratio_vs_draw_per_element": baseline time / subject time. Target: at least 5.
// Both end with glFinish, so the rasteriser's work is in the time of each.
// Checked: the subject's canvas holds at most four draw records for 2,000 images, and after
// each variant the frame shows an image's material colour at its pixel.
#include "Platform/GL/GlContext.h"
#include "Platform/GL/GlDrawable.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/ScreenManager.h"
#include "Runtime/GfxDevice/Services/BuiltinTextures.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Meshes/SharedGfxBuffer.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTagRegistry.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "Runtime/Textures/TextureFormat.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasClassRegistration.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/CanvasRendering.h"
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

using namespace UI;

namespace
{
constexpr int kSize = 256;
constexpr int kColumns = 50;
constexpr int kRows = 40;
constexpr int kElements = kColumns * kRows;
constexpr int kMaterials = 4;

class BenchScreen final : public ScreenManager
{
public:
    int GetWidth() const override { return kSize; }
    int GetHeight() const override { return kSize; }
};

const ColorRGBA kColours[kMaterials] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};

struct World
{
    std::shared_ptr<GlContext> context;
    std::unique_ptr<GlDrawable> drawable;
    std::unique_ptr<GfxDeviceGLES> device;
    BenchScreen screen;
    Shader* shader = nullptr;
    Material* materials[kMaterials] = {};
    Texture2D* texture = nullptr;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    std::vector<Object*> owned;
    bool wrong = false;
};

World* s_World = nullptr;

GLEntryPoints& GL()
{
    return s_World->device->Api().gl;
}

GameObject& MakeUI(const char* name, GameObject* parent, const char* component)
{
    GameObject* gameObject =
        CreateGameObjectWithHideFlags(name, false, 0, "RectTransform", component, nullptr);
    if (parent != nullptr)
        static_cast<Transform*>(gameObject->QueryTransform())
            ->SetParent(static_cast<Transform*>(parent->QueryTransform()),
                        Transform::kLocalValuesStay);
    gameObject->Activate();
    return *gameObject;
}

// The 4 x 4 quad of image i, in canvas units around the centre of the screen.
void AddImage(World& world, int i)
{
    const float x0 = float((i % kColumns) * 5) - kSize / 2.0f;
    const float y0 = float((i / kColumns) * 6) - kSize / 2.0f;
    auto* mesh = static_cast<Mesh*>(
        ProduceObject(Mesh::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    world.owned.push_back(mesh);
    const float positions[] = {x0, y0, 0, x0 + 4, y0, 0, x0, y0 + 4, 0, x0 + 4, y0 + 4, 0};
    mesh->SetVertices(positions, 4);
    const float uvs[] = {0, 0, 1, 0, 0, 1, 1, 1};
    mesh->SetUVs(0, uvs, 2, 4);
    const std::uint32_t triangles[] = {0, 2, 1, 1, 2, 3};
    mesh->SetTriangles(triangles, 6, 0, kPrimitiveTriangles, true);
    CanvasRenderer& renderer =
        *MakeUI("Image", world.canvasObject, "CanvasRenderer").QueryComponent<CanvasRenderer>();
    renderer.SetMesh(mesh);
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(world.materials[i % kMaterials], 0);
    renderer.SetTexture(world.texture);
    renderer.SetColor(ColorRGBA(1, 1, 1, 1));
}

// The colour at the centre of image i, read from the drawable.
bool ShowsItsColour(int i)
{
    const int x = (i % kColumns) * 5 + 2;
    const int y = (i / kColumns) * 6 + 2;
    std::uint8_t pixel[4] = {};
    GL().glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    const ColorRGBA& c = kColours[i % kMaterials];
    return pixel[0] == std::uint8_t(c.r * 255) && pixel[1] == std::uint8_t(c.g * 255) &&
           pixel[2] == std::uint8_t(c.b * 255);
}

void ClearFrame()
{
    const float black[4] = {0, 0, 0, 1};
    s_World->device->ClearTarget(kGfxClearAll, black, 1.0f, 0);
}

void BM_Batched(benchmark::State& state)
{
    for (auto _ : state)
    {
        ClearFrame();
        CanvasRendering::UpdateAllCanvases();
        CanvasRendering::DrawOverlays(0);
        GL().glFinish();
    }
    if (s_World->canvas->m_Geometry.usedRecords > kMaterials || !ShowsItsColour(7) ||
        !ShowsItsColour(kElements - 2))
        state.SkipWithError("the batched canvas did not draw its images in at most four draws");
}

void BM_DrawPerElement(benchmark::State& state)
{
    World& world = *s_World;
    CanvasGeometry& geometry = world.canvas->m_Geometry;
    GfxDevice& device = *world.device;
    PassContext& context = *PassContext::GetGlobal();
    GfxBuffer* vertexBuffer = geometry.vertexBuffer->GetBuffer();
    GfxBuffer* indexBuffer = geometry.indexBuffer->GetBuffer();
    const std::uint32_t stride = geometry.stride;
    int draws = 0;
    for (auto _ : state)
    {
        ClearFrame();
        draws = 0;
        for (const CanvasBatchGroup& group : geometry.groups)
        {
            auto* material = static_cast<Material*>(InstanceIdToObject(group.material));
            for (int r = 0; r < group.recordCount; ++r)
            {
                const CanvasDrawRecord& record =
                    geometry.records[std::size_t(group.firstRecord + r)];
                // The record's images one by one: six indices each.
                for (std::uint32_t first = 0; first < record.range.indexCount; first += 6)
                {
                    material->SetPass(0, context, 0, 0);
                    if (record.sheet != nullptr)
                        device.ApplyPropertySheet(*record.sheet);
                    DrawBufferRange range = record.range;
                    range.firstIndexByte += first * 2;
                    range.indexCount = 6;
                    device.DrawBufferRanges(indexBuffer, &vertexBuffer, &stride, 1, &range, 1,
                                            geometry.declaration);
                    ++draws;
                }
            }
        }
        GL().glFinish();
    }
    if (draws != kElements || !ShowsItsColour(7) || !ShowsItsColour(kElements - 2))
        state.SkipWithError("the draws per image did not draw every image");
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
    RegisterMeshClasses();
    RegisterCanvasUIModuleClasses();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    GetMessageHandlerRegistry().Initialize(GetTypeRegistry(), &Object::s_TypeRecord);
    GameObject::InitializeClass();
    Transform::InitializeClass();
    Behaviour::InitializeClass();
    Canvas::InitializeClass();
    CanvasRenderer::InitializeClass();
    CanvasGroup::InitializeClass();
    GetMessageHandlerRegistry().BuildHandledBits();
    ShaderTagRegistry::Initialize();
    ShaderKeywordRegistry::Initialize();
    Texture::InitializeClass();
    if (!InitializeBuiltinTextures())
        return false;
    PassContext::CreateGlobal();
    SetScreenManager(&world.screen);
    CreateCanvasManager();
    CanvasRendering::StartModule();

    world.shader = BenchUIShader::BuildUIShader();
    if (world.shader == nullptr || !Shader::IsSupported(world.shader))
        return false;
    for (int m = 0; m < kMaterials; ++m)
    {
        world.materials[m] = Material::CreateWithShader(world.shader, 0);
        const ColorRGBA& c = kColours[m];
        world.materials[m]->SetColor(PropertyIdForName("_Color"), Vector4f(c.r, c.g, c.b, c.a));
    }
    world.texture = static_cast<Texture2D*>(
        ProduceObject(Texture2D::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    world.texture->ResetToDefaults();
    world.texture->InitStorage(2, 2, kTexFormatRGBA32, 0, 1, 1);
    const ColorRGBA32 white[4] = {
        {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
    world.texture->SetPixels32(0, white, 4);
    world.texture->Apply(false, false);

    world.canvasObject = &MakeUI("Canvas", nullptr, "Canvas");
    world.canvas = world.canvasObject->QueryComponent<Canvas>();
    world.canvas->m_RenderMode = RenderModeOverlay;
    for (int i = 0; i < kElements; ++i)
        AddImage(world, i);
    world.device->SetViewportRect(RectInt{0, 0, kSize, kSize});
    ClearFrame();
    // The first frame builds the batches both variants draw from.
    CanvasRendering::RefitRootCanvases();
    CanvasRendering::UpdateAllCanvases();
    CanvasRendering::DrawOverlays(0);
    GL().glFinish();
    return world.canvas->m_Geometry.vertexBuffer != nullptr &&
           world.canvas->m_Geometry.indexBuffer != nullptr;
}
} // namespace

int main(int argc, char** argv)
{
    if (!Start())
    {
        std::fprintf(
            stderr,
            "bench_canvas_batching: no GL ES 3 device, UI shader or canvas geometry here\n");
        return 1;
    }
    benchmark::RegisterBenchmark("Batched", BM_Batched);
    benchmark::RegisterBenchmark("DrawPerElement", BM_DrawPerElement);
    RatioReporter reporter(RatioTime::Real);
    const bool ran =
        RunBenchmarksWithRatios(argc, argv, reporter, {.interleave = true, .repetitions = 5});
    // The process ends here: the GL context and the objects go with it.
    if (!ran)
        return 1;
    reporter.CheckAtLeast(
        "ratio_vs_draw_per_element (one draw per image / batched canvas, 2,000 images, "
        "4 materials)",
        reporter.Ratio("DrawPerElement", "Batched"), 5.0);
    return reporter.ExitCode();
}
