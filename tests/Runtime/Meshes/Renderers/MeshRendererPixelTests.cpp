#include "Runtime/Camera/RenderLoops/DrawBatcher.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/Meshes/BillboardAsset.h"
#include "Runtime/Meshes/Renderers/BillboardDrawing.h"
#include "Runtime/Meshes/Renderers/BillboardRenderer.h"
#include "Runtime/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Meshes/LineParameters.h"
#include "Runtime/Meshes/LODGroupManager.h"
#include "Runtime/Meshes/Renderers/LODGroup.h"
#include "Runtime/Meshes/Renderers/LineRenderer.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/Renderers/TrailRenderer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTagRegistry.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "Runtime/Textures/TextureFormat.h"
#include "tests/Runtime/GfxDevice/opengles/GlesDeviceFixture.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/Services/RenderingCommandBuffer.h"
#include "Runtime/Camera/RenderLoopState.h"
#include "Runtime/Meshes/MeshDrawing.h"
#include "Runtime/Meshes/Renderers/MeshIntermediateRenderer.h"
#include "tests/Runtime/GfxDevice/opengles/ReferenceImage.h"
#include "tests/Runtime/GfxDevice/opengles/TextureReadback.h"
#include "tests/Runtime/Meshes/Renderers/RendererPixelFixture.h"
#include "tests/Runtime/Meshes/Renderers/SkinnedArmFixture.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// Scenes of mesh renderers drawn through their render nodes on the GL ES device with a fixed
// view and projection (there is no camera yet), read back and compared with reference images.
namespace
{
// The fragment stage of the placed colour program, shared by the instanced one.
const std::string kColourFragment = [] {
    const std::string program = kPlacedColourProgram;
    return program.substr(program.find("#ifdef FRAGMENT"));
}();

// The colour program placed by each instance's element of the instance arrays.
const std::string kInstancedColourProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
layout(std140) uniform VeltaDrawCallInfo { highp mat4 velta_ObjectToWorldArray[16]; };
uniform highp float velta_BaseInstanceID;
uniform mat4 velta_MatrixVP;
void main()
{
    gl_Position = velta_MatrixVP * (velta_ObjectToWorldArray[int(velta_BaseInstanceID) + gl_InstanceID] * in_POSITION0);
}
#endif
)" + kColourFragment;

const char* const kTexturedProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 v_Coord;
uniform mat4 velta_ObjectToWorld;
uniform mat4 velta_MatrixVP;
void main() { v_Coord = in_TEXCOORD0; gl_Position = velta_MatrixVP * (velta_ObjectToWorld * in_POSITION0); }
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
in vec2 v_Coord;
out vec4 o_Colour;
void main() { o_Colour = texture(_MainTex, v_Coord); }
#endif
)";

const char* const kVertexColourProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec4 in_COLOR0;
out vec4 v_Colour;
uniform mat4 velta_ObjectToWorld;
uniform mat4 velta_MatrixVP;
void main() { v_Colour = in_COLOR0; gl_Position = velta_MatrixVP * (velta_ObjectToWorld * in_POSITION0); }
#endif
#ifdef FRAGMENT
precision highp float;
in vec4 v_Colour;
out vec4 o_Colour;
void main() { o_Colour = v_Colour; }
#endif
)";

// Billboard vertices: the instance's world position, the outline vertex (0..1 across the
// asset's width and up its height) and the instance's scales; the camera's billboard tangent
// turns the outline to face it. Coloured by the outline vertex, so that a mirrored or turned
// quad shows.
const char* const kBillboardProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
in vec4 in_TEXCOORD1;
out vec2 v_Outline;
uniform mat4 velta_MatrixVP;
uniform vec4 velta_BillboardTangent;
uniform vec4 velta_BillboardSize;
void main()
{
    v_Outline = in_TEXCOORD0;
    vec3 across = velta_BillboardTangent.xyz * (in_TEXCOORD0.x - 0.5) * velta_BillboardSize.x * in_TEXCOORD1.x;
    vec3 up = vec3(0.0, 1.0, 0.0) * (in_TEXCOORD0.y * velta_BillboardSize.y + velta_BillboardSize.z) * in_TEXCOORD1.y;
    gl_Position = velta_MatrixVP * vec4(in_POSITION0.xyz + across + up, 1.0);
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec2 v_Outline;
out vec4 o_Colour;
void main() { o_Colour = vec4(v_Outline, 0.5, 1.0); }
#endif
)";

// Coloured by the node's lightmap scale-offset, so that each node shows the one it drew with.
const std::string kLightmapScaleOffsetProgram = [] {
    const std::string program = kPlacedColourProgram;
    return program.substr(0, program.find("#ifdef FRAGMENT")) + R"(#ifdef FRAGMENT
precision highp float;
uniform vec4 velta_LightmapST;
out vec4 o_Colour;
void main() { o_Colour = vec4(velta_LightmapST.xyz, 1.0); }
#endif
)";
}();

class MeshRendererPixelTest : public RendererPixelTest
{
protected:
    Material* ColourMaterial(float r, float g, float b)
    {
        if (m_ColourShader == nullptr)
            m_ColourShader = BuildShader("Custom/RendererColour", kPlacedColourProgram, false);
        Material* material = Material::CreateWithShader(m_ColourShader, 0);
        m_Scene.m_Assets.push_back(material);
        material->SetColor(PropertyIdForName("_Color"), Vector4f(r, g, b, 1));
        return material;
    }

    // The material's first pass, applied for drawing without the render loop.
    void ApplyFirstPass(Material& material)
    {
        SharedMaterialData* data = material.AcquireSharedData();
        ASSERT_NE(data, nullptr);
        const ParsedShader* form = data->shader->GetRuntimeForm();
        ASSERT_NE(form, nullptr);
        PassContext context;
        ShaderPass& pass = *form->subShaders[form->activeSubShader]->passes[0];
        EXPECT_NE(Material::ApplyPassWithSharedData(*data, context, data->shader, pass, 0, 0, nullptr), -1);
        data->Release();
    }

    Material* TexturedMaterial(Texture2D& texture)
    {
        Shader* shader = BuildShader("Custom/RendererTextured", kTexturedProgram, true);
        Material* material = Material::CreateWithShader(shader, 0);
        m_Scene.m_Assets.push_back(material);
        material->SetTexture(PropertyIdForName("_MainTex"), &texture);
        return material;
    }

    // Four texels: red and green in the bottom row, blue and white on top.
    Texture2D& Checker()
    {
        Object* object =
            ProduceObject(Texture2D::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Scene.m_Assets.push_back(object);
        auto* texture = static_cast<Texture2D*>(object);
        texture->ResetToDefaults();
        EXPECT_TRUE(texture->InitStorage(2, 2, kTexFormatRGBA32, 0, 1, -1));
        const ColorRGBA32 texels[] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255),
                                      ColorRGBA32(0, 0, 255, 255),
                                      ColorRGBA32(255, 255, 255, 255)};
        texture->SetPixels32(0, texels, 4);
        texture->ChangeFilterMode(0);
        texture->Apply(false, false);
        return *texture;
    }

    // A unit quad in the z = 0 plane with one UV set; `split` puts its two triangles in two
    // sub-meshes.
    Mesh* Quad(bool split)
    {
        Mesh* mesh = m_Scene.MakeMesh();
        const float positions[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
        const float uvs[] = {0, 0, 1, 0, 1, 1, 0, 1};
        mesh->SetVertices(positions, 4);
        mesh->SetUVs(0, uvs, 2, 4);
        const std::uint32_t triangles[] = {0, 1, 2, 0, 2, 3};
        if (!split)
        {
            EXPECT_TRUE(mesh->SetTriangles(triangles, 6, 0, kPrimitiveTriangles, true));
            return mesh;
        }
        mesh->SetSubMeshCount(2, false);
        EXPECT_TRUE(mesh->SetTriangles(triangles, 3, 0, kPrimitiveTriangles, true));
        EXPECT_TRUE(mesh->SetTriangles(triangles + 3, 3, 1, kPrimitiveTriangles, true));
        return mesh;
    }

    MeshRenderer& Place(Mesh& mesh, const Vector3f& position, float scale,
                        std::initializer_list<Material*> materials)
    {
        GameObject& gameObject = m_Scene.Make("Drawn", position, "MeshFilter", "MeshRenderer");
        m_Scene.TransformOf(gameObject).SetLocalScale(Vector3f(scale, scale, scale));
        m_Scene.Get<MeshFilter>(gameObject).SetSharedMesh(mesh.GetInstanceID());
        MeshRenderer& renderer = m_Scene.Get<MeshRenderer>(gameObject);
        renderer.SetMaterialCount(int(materials.size()));
        int slot = 0;
        for (Material* material : materials)
            renderer.SetMaterialSlot(material->GetInstanceID(), slot++);
        m_Renderers.push_back(&renderer);
        return renderer;
    }

    // The same placement as a renderer for one frame (one material, no component).
    void PlaceForOneFrame(Mesh& mesh, const Vector3f& position, float scale, Material* material)
    {
        Matrix4x4f world;
        world.SetScale(Vector3f(scale, scale, scale));
        world.SetPosition(position);
        m_Renderers.push_back(MeshIntermediateRenderer::Create(
            world, &mesh, material->GetInstanceID(), 0, 0, false, 0, &m_OneFrame));
    }

    // The target cleared, transforms brought up to date and one node queued per renderer.
    void ClearAndQueuePlaced(RenderNodeQueue& queue)
    {
        const float grey[4] = {0.25f, 0.25f, 0.25f, 1.0f};
        m_Device->ClearTarget(kGfxClearAll, grey, 1.0f, 0);
        m_Scene.PrepareForCulling();
        for (BaseRenderer* renderer : m_Renderers)
        {
            RenderNodeBuildArgs args;
            args.renderer = renderer;
            ASSERT_GE(renderer->BuildRenderQueueNode(queue, args), 0);
        }
    }

    // The render loop's share, by hand: transforms brought up to date, one node per renderer,
    // and each material's first pass applied before its sub-mesh is drawn.
    void DrawScene(std::uint32_t channels = (1u << kVertexChannelPosition) |
                                            (1u << kVertexChannelTexCoord0))
    {
        RenderNodeQueue queue(kMemTempAlloc);
        ClearAndQueuePlaced(queue);
        for (std::uint32_t n = 0; n < queue.GetNodeCount(); ++n)
            DrawNode(queue, n, channels);
        queue.Clear();
    }

    // The ribbon arm in the material.
    SkinnedArm PlaceRibbonArm(Material* material)
    {
        Mesh* mesh = MakeRibbonArmMesh(m_Scene.m_Assets);
        SkinnedArm arm = MakeSkinnedArm(m_Scene, mesh, 0.5f);
        arm.renderer->SetMaterialCount(1);
        arm.renderer->SetMaterialSlot(material->GetInstanceID(), 0);
        arm.renderer->SetQuality(4);
        m_Renderers.push_back(arm.renderer);
        return arm;
    }

    // Clears the target and hands the placed renderers' nodes to their batch callback at once,
    // after the first node's first pass; the batch must take one draw.
    void DrawPlacedAsOneBatch(std::uint32_t channels)
    {
        const float grey[4] = {0.25f, 0.25f, 0.25f, 1.0f};
        m_Device->ClearTarget(kGfxClearAll, grey, 1.0f, 0);
        m_Scene.PrepareForCulling();
        RenderNodeQueue queue(kMemTempAlloc);
        std::vector<std::uint32_t> nodes;
        for (BaseRenderer* renderer : m_Renderers)
        {
            RenderNodeBuildArgs args;
            args.renderer = renderer;
            const int index = renderer->BuildRenderQueueNode(queue, args);
            ASSERT_GE(index, 0);
            nodes.push_back(std::uint32_t(index));
        }
        SharedMaterialData& data = *queue.GetNode(0).materials[0].data;
        const ParsedShader* form = data.shader->GetRuntimeForm();
        ASSERT_NE(form, nullptr);
        PassContext context;
        ShaderPass& pass = *form->subShaders[form->activeSubShader]->passes[0];
        ASSERT_NE(Material::ApplyPassWithSharedData(data, context, data.shader, pass, 0, 0, nullptr), -1);
        m_Device->ResetFrameStats();
        queue.GetNode(0).batchDraw(queue, nodes.data(), int(nodes.size()), channels, 0);
        EXPECT_EQ(m_Device->GetFrameStats().GetDrawStats().drawCalls, 1);
        queue.Clear();
    }

    // The render loop's share for one material's first pass: the placed renderers' nodes go
    // through the loop's batcher, each with the sub-mesh of its first material. Returns the
    // draws.
    int DrawThroughBatcher(Material& material, bool batching)
    {
        RenderNodeQueue queue(kMemTempAlloc);
        ClearAndQueuePlaced(queue);
        ApplyFirstPass(material);
        m_Device->ResetFrameStats();
        {
            DrawBatcher batcher(queue, batching);
            for (std::uint32_t n = 0; n < queue.GetNodeCount(); ++n)
            {
                const int subMesh = queue.GetNode(n).renderer->SubMeshIndexForMaterial(0);
                if (batcher.BlockValuesApplied() || !batcher.CanJoin(n, subMesh))
                {
                    batcher.Flush();
                    ApplyFirstPass(material);
                    batcher.PassApplied();
                }
                batcher.Add(n, subMesh, 1u << kVertexChannelPosition);
            }
        }
        queue.Clear();
        return m_Device->GetFrameStats().GetDrawStats().drawCalls;
    }

    Material* VertexColourMaterial()
    {
        Shader* shader = BuildShader("Custom/RendererVertexColour", kVertexColourProgram, false);
        Material* material = Material::CreateWithShader(shader, 0);
        m_Scene.m_Assets.push_back(material);
        return material;
    }

    static void NarrowingRainbow(LineParameters& parameters, float width)
    {
        parameters.widthMultiplier = width;
        const Keyframe keys[2] = {MakeKeyframe(0.0f, 1.0f), MakeKeyframe(1.0f, 0.25f)};
        parameters.widthCurve.AssignKeys(keys, keys + 2);
        const GradientColorKey colours[3] = {{ColorRGBA(1, 0, 0, 1), 0.0f},
                                             {ColorRGBA(1, 1, 0, 1), 0.5f},
                                             {ColorRGBA(0, 0, 1, 1), 1.0f}};
        parameters.colorGradient.SetColorKeys(colours, 3);
    }

    static std::uint32_t LineChannels()
    {
        return (1u << kVertexChannelPosition) | (1u << kVertexChannelColor);
    }

    IntermediateRendererList m_OneFrame;
    Shader* m_ColourShader = nullptr;
    std::vector<BaseRenderer*> m_Renderers;
};
} // namespace

// Two quads of one solid material each, one scaled and placed by its transform.
TEST_F(MeshRendererPixelTest, SolidMeshRenderersMatchTheirReference)
{
    Mesh* quad = Quad(false);
    Place(*quad, Vector3f(-0.25f, -0.25f, 0), 0.5f, {ColourMaterial(1, 0.5f, 0)});
    Place(*quad, Vector3f(0.5f, 0.5f, 0), 0.75f, {ColourMaterial(0, 0.75f, 1)});
    DrawScene();
    EXPECT_TRUE(MatchesReferenceImage(Read(), "mesh_renderer_solid"));
}

TEST_F(MeshRendererPixelTest, TexturedMeshRendererMatchesItsReference)
{
    Place(*Quad(false), Vector3f(0, 0, 0), 1.0f, {TexturedMaterial(Checker())});
    DrawScene();
    EXPECT_TRUE(MatchesReferenceImage(Read(), "mesh_renderer_textured"));
}

// Each sub-mesh is drawn with the material of its slot.
TEST_F(MeshRendererPixelTest, TwoMaterialsOnTwoSubMeshesMatchTheirReference)
{
    Place(*Quad(true), Vector3f(0, 0, 0), 1.0f,
          {ColourMaterial(1, 1, 0), ColourMaterial(0.5f, 0, 1)});
    DrawScene();
    EXPECT_TRUE(MatchesReferenceImage(Read(), "mesh_renderer_two_materials"));
}

// A mesh stored compressed and read back draws from its decompressed channels.
TEST_F(MeshRendererPixelTest, CompressedMeshMatchesItsReference)
{
    Mesh* source = Quad(false);
    source->m_MeshCompression = 3;
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*source);
    Mesh* loaded = m_Scene.MakeMesh();
    ASSERT_EQ(ReadObjectBytes(*loaded, bytes), bytes.size());
    loaded->ActivateAfterLoad(kAwakeLoadedFromFile);
    ASSERT_EQ(loaded->GetVertexCount(), 4u);
    Place(*loaded, Vector3f(0.1f, 0.1f, 0), 0.8f, {TexturedMaterial(Checker())});
    DrawScene();
    EXPECT_TRUE(MatchesReferenceImage(Read(), "mesh_renderer_compressed"));
}

// Renderers for one frame draw what the components draw: the solid picture again.
TEST_F(MeshRendererPixelTest, MeshRenderersForOneFrameMatchTheSolidReference)
{
    Mesh* quad = Quad(false);
    PlaceForOneFrame(*quad, Vector3f(-0.25f, -0.25f, 0), 0.5f, ColourMaterial(1, 0.5f, 0));
    PlaceForOneFrame(*quad, Vector3f(0.5f, 0.5f, 0), 0.75f, ColourMaterial(0, 0.75f, 1));
    DrawScene();
    m_OneFrame.ClearFrom(0);
    EXPECT_TRUE(MatchesReferenceImage(Read(), "mesh_renderer_solid"));
}

// The skinned ribbon drawn from its deformed vertex buffer: at rest, then with the elbow bent
// up and the blend shape at half weight.
TEST_F(MeshRendererPixelTest, SkinnedRibbonInItsBindPoseMatchesItsReference)
{
    PlaceRibbonArm(ColourMaterial(0.9f, 0.2f, 0.6f));
    DrawScene();
    EXPECT_TRUE(MatchesReferenceImage(Read(), "skinned_ribbon_bind_pose"));
}

TEST_F(MeshRendererPixelTest, BentSkinnedRibbonWithHalfBlendShapeMatchesItsReference)
{
    SkinnedArm arm = PlaceRibbonArm(ColourMaterial(0.2f, 0.9f, 0.4f));
    arm.Bend(90.0f);
    arm.renderer->SetBlendShapeWeight(0, 50.0f);
    DrawScene();
    EXPECT_TRUE(MatchesReferenceImage(Read(), "skinned_ribbon_bent"));
}

// A camera-facing line whose width narrows along it and whose colour runs red, yellow, blue.
TEST_F(MeshRendererPixelTest, LineWithWidthCurveAndGradientMatchesItsReference)
{
    GameObject& gameObject = m_Scene.Make("Line", Vector3f(0, 0, 0), "LineRenderer");
    LineRenderer& line = m_Scene.Get<LineRenderer>(gameObject);
    const Vector3f positions[4] = {Vector3f(-0.1f, 0.1f, 0), Vector3f(0.5f, 0.9f, 0),
                                   Vector3f(0.7f, 0.2f, 0), Vector3f(1.1f, 0.6f, 0)};
    line.SetPositions(positions, 4);
    line.GetParametersForWrite().numCornerVertices = 2;
    line.GetParametersForWrite().numCapVertices = 2;
    NarrowingRainbow(line.GetParametersForWrite(), 0.2f);
    line.SetMaterialCount(1);
    line.SetMaterialSlot(VertexColourMaterial()->GetInstanceID(), 0);
    m_Renderers.push_back(&line);
    LineRenderer* lines[1] = {&line};
    LineRenderer::PrepareGeometryJobs(lines, 1, m_Device->FetchViewMatrix());
    DrawScene(LineChannels());
    EXPECT_TRUE(MatchesReferenceImage(Read(), "line_width_curve_gradient"));
}

// A trail dragged along a quarter circle for 30 frames draws from the object back to its first
// point.
TEST_F(MeshRendererPixelTest, TrailAfterThirtyFramesMatchesItsReference)
{
    GameObject& gameObject = m_Scene.Make("Trail", Vector3f(0.9f, 0.1f, 0), "TrailRenderer");
    TrailRenderer& trail = m_Scene.Get<TrailRenderer>(gameObject);
    trail.ResetToDefaults();
    trail.SetMinVertexDistance(0.01f);
    NarrowingRainbow(trail.GetParametersForWrite(), 0.15f);
    trail.SetMaterialCount(1);
    trail.SetMaterialSlot(VertexColourMaterial()->GetInstanceID(), 0);
    m_Renderers.push_back(&trail);
    for (int frame = 0; frame <= 30; ++frame)
    {
        const float angle = 1.5707963f * float(frame) / 30.0f;
        m_Scene.TransformOf(gameObject).SetWorldPosition(
            Vector3f(0.1f + 0.8f * std::cos(angle), 0.1f + 0.8f * std::sin(angle), 0));
        m_Scene.PrepareForCulling();
    }
    ASSERT_GE(trail.GetPointCount(), 30);
    TrailRenderer* trails[1] = {&trail};
    TrailRenderer::PrepareGeometryJobs(trails, 1, m_Device->FetchViewMatrix());
    DrawScene(LineChannels());
    EXPECT_TRUE(MatchesReferenceImage(Read(), "trail_thirty_frames"));
}

// Three levels side by side (red, green, blue quads) under one group; at each camera distance
// only the renderers of the chosen level are drawn, as culling keeps them.
TEST_F(MeshRendererPixelTest, LODGroupDrawsEachLevelAtItsDistance)
{
    Mesh* quad = Quad(false);
    MeshRenderer* levels[3] = {
        &Place(*quad, Vector3f(-0.5f, 0.0f, 0), 0.5f, {ColourMaterial(1, 0, 0)}),
        &Place(*quad, Vector3f(0.0f, 0.0f, 0), 0.5f, {ColourMaterial(0, 1, 0)}),
        &Place(*quad, Vector3f(0.5f, 0.0f, 0), 0.5f, {ColourMaterial(0, 0, 1)}),
    };
    LODGroup& group = m_Scene.Get<LODGroup>(m_Scene.Make("Group", Vector3f(0, 0, 0), "LODGroup"));
    LOD lods[3];
    const float heights[3] = {0.6f, 0.3f, 0.1f};
    for (int i = 0; i < 3; ++i)
    {
        lods[i].screenRelativeHeight = heights[i];
        lods[i].renderers.PushBack(LODRenderer{PPtr<Renderer>(levels[i])});
    }
    group.SetLODs(lods, 3);
    const std::vector<BaseRenderer*> all = m_Renderers;
    LODGroupManager& manager = *GetLODGroupManagerPtr();
    // Level 0 below 1.443 units, level 1 below 2.887, level 2 below 8.660.
    const struct
    {
        float distance;
        const char* reference;
    } cases[] = {{1.0f, "lod_group_level_0"}, {2.0f, "lod_group_level_1"}, {5.0f, "lod_group_level_2"}};
    for (const auto& c : cases)
    {
        CameraLODParameters camera;
        camera.position = Vector3f(0, 0, -c.distance);
        std::vector<std::uint8_t> masks(manager.GetEntryCount(), 0);
        std::vector<float> fades(manager.GetEntryCount(), 0.0f);
        manager.SelectLODs(camera, masks.data(), fades.data(), 0.0f);
        m_Renderers.clear();
        for (MeshRenderer* renderer : levels)
        {
            const RendererCullingScene::Node& node =
                GetRendererCullingScene().GetNode(renderer->GetSceneHandle());
            const std::uint32_t index = node.flags & RendererCullingScene::kLODGroupIndexMask;
            if ((node.lodMask & masks[index]) != 0)
                m_Renderers.push_back(renderer);
        }
        ASSERT_EQ(m_Renderers.size(), 1u) << c.distance;
        DrawScene();
        EXPECT_TRUE(MatchesReferenceImage(Read(), c.reference)) << c.distance;
    }
    m_Renderers = all;
}

// A billboard seen along -z and along +x: turned to each camera by its billboard basis, it
// shows the same full-width quad in both (a quad fixed in the xy plane would be edge-on in the
// second).
TEST_F(MeshRendererPixelTest, BillboardFacesEachOfTwoCameraDirections)
{
    // The camera's billboard vectors reach the program as built-in values by name.
    BuiltinShaderParamNames::Create();
    struct NamesDestroyed
    {
        ~NamesDestroyed() { BuiltinShaderParamNames::Destroy(); }
    } namesDestroyed;
    Object* object =
        ProduceObject(BillboardAsset::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
    m_Scene.m_Assets.push_back(object);
    auto& asset = *static_cast<BillboardAsset*>(object);
    SharedBillboardData& data = asset.UnshareData();
    data.width = 0.6f;
    data.height = 0.5f;
    data.bottom = -0.1f;
    for (Vector2f v : {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)})
        data.vertices.PushBack(v);
    for (std::uint16_t i : {0, 1, 2, 0, 2, 3})
        data.indices.PushBack(i);
    GameObject& gameObject = m_Scene.Make("Billboard", Vector3f(0.5f, 0.3f, 0), "BillboardRenderer");
    BillboardRenderer& billboard = m_Scene.Get<BillboardRenderer>(gameObject);
    billboard.SetBillboard(asset.GetInstanceID());
    // The asset carries the material.
    Material* material =
        Material::CreateWithShader(BuildShader("Custom/Billboard", kBillboardProgram, false), 0);
    m_Scene.m_Assets.push_back(material);
    asset.SetMaterialID(material->GetInstanceID());
    m_Renderers.push_back(&billboard);

    // Both views put the billboard's position at the same point of the target.
    Matrix4x4f alongMinusZ = Matrix4x4f::identity;
    alongMinusZ[12] = -0.5f;
    alongMinusZ[13] = -0.5f;
    Matrix4x4f alongX = Matrix4x4f::identity;
    alongX[0] = 0.0f;
    alongX[8] = -1.0f;
    alongX[2] = 1.0f;
    alongX[10] = 0.0f;
    alongX[13] = -0.5f;
    alongX[14] = -0.5f;
    const struct
    {
        const char* name;
        Matrix4x4f view;
    } cases[] = {{"along -z", alongMinusZ}, {"along +x", alongX}};
    ShaderKeywordSet keywords;
    keywords.Reset();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Device->StoreViewMatrix(c.view);
        m_Device->UpdateDerivedMatrices();
        SetBillboardShaderState(keywords, m_Device->GetBuiltinParamValues(), false, c.view,
                                Vector3f(0, 0, 0));
        DrawScene(kBillboardChannelMask);
        const RgbaImage frame = Read();
        EXPECT_TRUE(MatchesReferenceImage(frame, "billboard_facing_camera"));
        // The middle row of the quad spans the asset's width: 0.6 units, 7 or 8 pixels here.
        int covered = 0;
        for (int x = 0; x < kWidth; ++x)
            covered += frame.pixels[(std::size_t(kHeight / 2) * kWidth + std::size_t(x)) * 4 + 2] == 128;
        EXPECT_GE(covered, 7);
    }
}


// Small meshes of one material handed to the nodes' batch callback are merged into one dynamic
// batch: one draw, and the same picture as drawing each node alone.
TEST_F(MeshRendererPixelTest, SmallMeshesOfOneMaterialDrawAsOneBatchWithTheSamePicture)
{
    Mesh* quad = Quad(false);
    Material* material = ColourMaterial(1, 0.5f, 0);
    Place(*quad, Vector3f(-0.25f, -0.25f, 0), 0.5f, {material});
    Place(*quad, Vector3f(0.5f, 0.5f, 0), 0.75f, {material});
    Place(*quad, Vector3f(-0.6f, 0.6f, 0), 0.25f, {material});
    DrawScene();
    const RgbaImage alone = Read();

    DrawPlacedAsOneBatch((1u << kVertexChannelPosition) | (1u << kVertexChannelTexCoord0));
    EXPECT_EQ(Read().pixels, alone.pixels);
}

// Renderers statically batched into one combined mesh, each holding one of its sub-meshes,
// join in the render loop's batcher across their sub-meshes and draw as one range draw of the
// combined buffers: the picture of drawing each alone.
TEST_F(MeshRendererPixelTest, StaticallyBatchedRenderersOfOneCombinedMeshDrawAsOneRangeDraw)
{
    Mesh* combined = m_Scene.MakeMesh();
    const float positions[] = {-0.8f, -0.8f, 0, -0.4f, -0.8f, 0, -0.4f, -0.4f, 0, -0.8f, -0.4f, 0,
                               0.0f,  0.0f,  0, 0.5f,  0.0f,  0, 0.5f,  0.5f,  0, 0.0f,  0.5f,  0,
                               -0.6f, 0.3f,  0, -0.2f, 0.3f,  0, -0.2f, 0.7f,  0, -0.6f, 0.7f,  0};
    combined->SetVertices(positions, 12);
    combined->SetSubMeshCount(3, false);
    for (std::uint32_t quad = 0; quad < 3; ++quad)
    {
        const std::uint32_t b = quad * 4;
        const std::uint32_t triangles[] = {b, b + 1, b + 2, b, b + 2, b + 3};
        ASSERT_TRUE(combined->SetTriangles(triangles, 6, int(quad), kPrimitiveTriangles, true));
    }
    Material* material = ColourMaterial(0, 0.5f, 1);
    for (std::uint16_t quad = 0; quad < 3; ++quad)
        Place(*combined, Vector3f(0, 0, 0), 1, {material}).SetStaticBatchInfo(quad, 1);
    m_Device->ResetFrameStats();
    DrawScene();
    EXPECT_EQ(m_Device->GetFrameStats().GetDrawStats().drawCalls, 3);
    const RgbaImage alone = Read();

    EXPECT_EQ(DrawThroughBatcher(*material, true), 1);
    // Drawn from the combined buffers, not merged again on the CPU.
    EXPECT_EQ(m_Device->GetFrameStats().GetDrawStats().dynamicBatches, 0);
    EXPECT_EQ(Read().pixels, alone.pixels);
}

// Nodes whose property blocks hold equal values share a dynamic batch, with the block applied
// once: the picture of drawing each alone with its block.
TEST_F(MeshRendererPixelTest, SmallMeshesWithEqualPropertyBlocksShareADynamicBatch)
{
    Mesh* quad = Quad(false);
    Material* material = ColourMaterial(1, 0, 0);
    auto* block = new ShaderPropertySheet(kMemShader);
    block->SetVectorValue(PropertyIdForName("_Color"), Vector4f(0, 1, 0, 1));
    Place(*quad, Vector3f(-0.5f, -0.5f, 0), 0.5f, {material}).SetPropertyBlock(*block);
    Place(*quad, Vector3f(0.25f, 0.25f, 0), 0.5f, {material}).SetPropertyBlock(*block);
    block->Release();
    EXPECT_EQ(DrawThroughBatcher(*material, false), 2);
    const RgbaImage alone = Read();
    std::size_t green = 0;
    for (std::size_t i = 0; i + 3 < alone.pixels.size(); i += 4)
        green += alone.pixels[i] == 0 && alone.pixels[i + 1] == 255;
    EXPECT_GT(green, 0u);
    EXPECT_EQ(DrawThroughBatcher(*material, true), 1);
    EXPECT_EQ(m_Device->GetFrameStats().GetDrawStats().dynamicBatches, 1);
    EXPECT_EQ(Read().pixels, alone.pixels);
}

// A shader's channels that the meshes lack are made up in the batch as a draw alone gets them
// from the device's default streams: white for the colour here.
TEST_F(MeshRendererPixelTest, ABatchGivesMeshesWithoutColoursTheColourOfADrawAlone)
{
    Mesh* quad = Quad(false);
    Material* material = VertexColourMaterial();
    Place(*quad, Vector3f(-0.25f, -0.25f, 0), 0.5f, {material});
    Place(*quad, Vector3f(0.5f, 0.5f, 0), 0.75f, {material});
    const std::uint32_t channels = (1u << kVertexChannelPosition) | (1u << kVertexChannelColor);
    DrawScene(channels);
    const RgbaImage alone = Read();
    std::size_t white = 0;
    for (std::size_t i = 0; i + 3 < alone.pixels.size(); i += 4)
        white += alone.pixels[i] == 255 && alone.pixels[i + 1] == 255 && alone.pixels[i + 2] == 255;
    EXPECT_GT(white, 0u);
    DrawPlacedAsOneBatch(channels);
    EXPECT_EQ(Read().pixels, alone.pixels);
}

// Nodes drawn alone by a mesh batch run each draw with their own lightmap scale-offset; a node without a lightmap draws with the identity (1, 1, 0, 0).
TEST_F(MeshRendererPixelTest, NodesDrawnAloneDrawWithTheirOwnLightmapScaleOffsets)
{
    // The program reads the scale-offset as a built-in value by name.
    BuiltinShaderParamNames::Create();
    struct NamesDestroyed
    {
        ~NamesDestroyed() { BuiltinShaderParamNames::Destroy(); }
    } namesDestroyed;
    Mesh* quad = Quad(false);
    Object* object = ProduceObject(Shader::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
    m_Scene.m_Assets.push_back(object);
    auto* shader = static_cast<Shader*>(object);
    SerializedShader form = OnePassShader("Custom/RendererLightmapST", kLightmapScaleOffsetProgram.c_str(), false);
    for (int stage = 1; stage <= 2; ++stage)
    {
        SerializedSubProgram& program = form.m_SubShaders[0].m_Passes[0].m_Programs[stage].m_SubPrograms[0];
        program.m_VectorParams.clear();
        program.AddVectorParam("velta_LightmapST", 0, 0, 0, 4);
    }
    *shader->GetParsedForm() = form;
    shader->PrepareOnLoadThread();
    shader->EnsureBuilt();
    Material* material = Material::CreateWithShader(shader, 0);
    m_Scene.m_Assets.push_back(material);
    struct Placed
    {
        Vector3f position;
        int lightmapIndex;
        Vector4f scaleOffset;
        std::uint8_t rgb[3];
    };
    const Placed placed[] = {
        {Vector3f(-0.5f, -0.5f, 0), 0, Vector4f(1, 0, 0, 0), {255, 0, 0}},
        {Vector3f(0.5f, 0.5f, 0), 2, Vector4f(0, 0, 1, 0), {0, 0, 255}},
        {Vector3f(-0.5f, 0.5f, 0), -1, Vector4f(0, 1, 1, 0), {255, 255, 0}},
    };
    for (const Placed& p : placed)
    {
        MeshRenderer& renderer = Place(*quad, p.position, 0.5f, {material});
        renderer.SetLightmapIndex(0, p.lightmapIndex);
        renderer.SetLightmapScaleOffset(0, p.scaleOffset);
    }
    auto expectEachColour = [&](const char* path)
    {
        const RgbaImage image = Read();
        for (const Placed& p : placed)
        {
            std::size_t count = 0;
            for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4)
                count += image.pixels[i] == p.rgb[0] && image.pixels[i + 1] == p.rgb[1] &&
                         image.pixels[i + 2] == p.rgb[2];
            EXPECT_GT(count, 0u) << path << ": no pixel of colour " << int(p.rgb[0]) << ","
                                 << int(p.rgb[1]) << "," << int(p.rgb[2]);
        }
    };

    RenderNodeQueue queue(kMemTempAlloc);
    ClearAndQueuePlaced(queue);
    ApplyFirstPass(*material);
    for (std::uint32_t n = 0; n < queue.GetNodeCount(); ++n)
        queue.GetNode(n).batchDraw(queue, &n, 1, 1u << kVertexChannelPosition, 0);
    queue.Clear();
    expectEachColour("mesh batch run");
}

// Drawing a mesh now clamps the sub-mesh to the last one, draws all with -1, and leaves the
// device's world matrix as it was.
TEST_F(MeshRendererPixelTest, DrawingAMeshNowClampsTheSubMeshAndKeepsTheWorldMatrix)
{
    Mesh* quad = Quad(true);
    ApplyFirstPass(*ColourMaterial(0, 1, 0));
    const std::uint32_t channels = (1u << kVertexChannelPosition) | (1u << kVertexChannelTexCoord0);
    Matrix4x4f before;
    before.SetScale(Vector3f(2, 2, 2));
    m_Device->StoreWorldMatrix(before);
    Matrix4x4f place;
    place.SetIdentity();
    const auto drawn = [&](int subMesh) {
        const float grey[4] = {0.25f, 0.25f, 0.25f, 1.0f};
        m_Device->ClearTarget(kGfxClearAll, grey, 1.0f, 0);
        DrawMeshNowMatrix(channels, *quad, place, subMesh);
        return Read().pixels;
    };
    const auto first = drawn(0);
    const auto last = drawn(1);
    EXPECT_NE(first, last);
    EXPECT_EQ(drawn(7), last);
    const auto both = drawn(-1);
    EXPECT_NE(both, first);
    EXPECT_NE(both, last);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m_Device->FetchWorldMatrix()[i], before[i]);
}

namespace
{
// A zeroed record of the size at the stream's next 4-byte boundary, its id written.
std::uint8_t* AppendRecord(RenderingCommandBuffer& buffer, std::uint32_t id, std::size_t size)
{
    dynamic_array<std::uint8_t>& stream = buffer.Stream();
    const std::size_t at = (stream.size() + 3) & ~std::size_t(3);
    stream.Resize(at + size);
    std::memset(stream.data() + at, 0, size);
    std::memcpy(stream.data() + at, &id, 4);
    return stream.data() + at;
}

template <class T>
void Put(std::uint8_t* record, std::size_t offset, T value)
{
    std::memcpy(record + offset, &value, sizeof(T));
}

void AppendDrawMesh(RenderingCommandBuffer& buffer, const Matrix4x4f& world, const Mesh& mesh,
                    const Material& material, std::int16_t pass)
{
    std::uint8_t* record = AppendRecord(buffer, RenderingCommandBuffer::kDrawMesh, 84);
    std::memcpy(record + 4, world.GetPtr(), 64);
    Put<std::int32_t>(record, 68, mesh.GetInstanceID());
    Put<std::int32_t>(record, 72, material.GetInstanceID());
    Put<std::int16_t>(record, 78, pass);
    Put<std::int32_t>(record, 80, -1);
}

Matrix4x4f Placement(const Vector3f& position, float scale)
{
    Matrix4x4f world;
    world.SetScale(Vector3f(scale, scale, scale));
    world.SetPosition(position);
    return world;
}
} // namespace

// A command buffer drawing the first quad through its renderer and the second as a mesh draws
// the solid picture.
TEST_F(MeshRendererPixelTest, CommandBufferDrawsOfARendererAndAMeshMatchTheSolidReference)
{
    Mesh* quad = Quad(false);
    Material* orange = ColourMaterial(1, 0.5f, 0);
    MeshRenderer& renderer = Place(*quad, Vector3f(-0.25f, -0.25f, 0), 0.5f, {orange});
    Material* blue = ColourMaterial(0, 0.75f, 1);
    m_Scene.PrepareForCulling();
    auto* buffer = new RenderingCommandBuffer("draws");
    std::uint8_t* record = AppendRecord(*buffer, RenderingCommandBuffer::kDrawRenderer, 16);
    Put<std::int32_t>(record, 4, renderer.GetInstanceID());
    Put<std::int32_t>(record, 8, orange->GetInstanceID());
    Put<std::int16_t>(record, 14, -1);
    AppendDrawMesh(*buffer, Placement(Vector3f(0.5f, 0.5f, 0), 0.75f), *quad, *blue, 0);
    const float grey[4] = {0.25f, 0.25f, 0.25f, 1.0f};
    m_Device->ClearTarget(kGfxClearAll, grey, 1.0f, 0);
    RenderLoopState state;
    buffer->Execute(*m_Device, state, false);
    EXPECT_TRUE(MatchesReferenceImage(Read(), "mesh_renderer_solid"));
    buffer->Release();
}

// A pass the shader lacks is reported once however often the buffer runs, and draws nothing;
// so does an instanced draw with a material that does not enable instancing.
TEST_F(MeshRendererPixelTest, CommandBufferDrawsRefuseAMissingPassAndAMaterialWithoutInstancing)
{
    Mesh* quad = Quad(false);
    Material* material = ColourMaterial(1, 0, 0);
    material->SetName("NotInstanced");
    auto* buffer = new RenderingCommandBuffer("refusals");
    AppendDrawMesh(*buffer, Matrix4x4f::identity, *quad, *material, 3);
    std::uint8_t* record = AppendRecord(*buffer, RenderingCommandBuffer::kDrawMeshInstanced, 20);
    Put<std::int32_t>(record, 4, quad->GetInstanceID());
    Put<std::int32_t>(record, 8, material->GetInstanceID());
    Put<std::int32_t>(record, 16, -1);
    const float grey[4] = {0.25f, 0.25f, 0.25f, 1.0f};
    m_Device->ClearTarget(kGfxClearAll, grey, 1.0f, 0);
    const RgbaImage cleared = Read();
    ScopedLogCapture capture;
    RenderLoopState state;
    buffer->Execute(*m_Device, state, false);
    buffer->Execute(*m_Device, state, false);
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 2u);
    EXPECT_TRUE(capture.Contains("RenderingCommandBuffer: invalid pass index 3 in DrawMesh"));
    EXPECT_TRUE(capture.Contains("CommandBuffer: material 'NotInstanced' cannot be used with "
                                 "DrawMeshInstanced because it doesn't enable instancing."));
    EXPECT_EQ(Read().pixels, cleared.pixels);
    buffer->Release();
}

// Two matrices in the record's property block draw the two quads in one instanced draw: the
// picture of two mesh draws.
TEST_F(MeshRendererPixelTest, CommandBufferInstancedMeshDrawPlacesEachMatrixOfItsBlock)
{
    Mesh* quad = Quad(false);
    const Matrix4x4f places[] = {Placement(Vector3f(-0.25f, -0.25f, 0), 0.5f),
                                 Placement(Vector3f(0.5f, 0.5f, 0), 0.75f)};
    const float grey[4] = {0.25f, 0.25f, 0.25f, 1.0f};
    RenderLoopState state;

    auto* meshes = new RenderingCommandBuffer("meshes");
    Material* plain = ColourMaterial(0, 1, 0);
    for (const Matrix4x4f& place : places)
        AppendDrawMesh(*meshes, place, *quad, *plain, -1);
    m_Device->ClearTarget(kGfxClearAll, grey, 1.0f, 0);
    meshes->Execute(*m_Device, state, false);
    const RgbaImage twoDraws = Read();
    meshes->Release();

    Object* object = ProduceObject(Shader::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
    m_Scene.m_Assets.push_back(object);
    auto* shader = static_cast<Shader*>(object);
    SerializedShader parsed = OnePassShader("Custom/InstancedColour", kInstancedColourProgram.c_str(), false);
    for (int stage = 1; stage <= 2; ++stage)
        parsed.m_SubShaders[0].m_Passes[0].m_Programs[stage].m_SubPrograms[0].m_KeywordSet.Enable(
            kKeywordInstancingOn);
    *shader->GetParsedForm() = parsed;
    shader->PrepareOnLoadThread();
    shader->EnsureBuilt();
    Material* instanced = Material::CreateWithShader(shader, 0);
    m_Scene.m_Assets.push_back(instanced);
    instanced->SetColor(PropertyIdForName("_Color"), Vector4f(0, 1, 0, 1));
    instanced->SetEnableInstancingVariants(true);
    auto* buffer = new RenderingCommandBuffer("instanced");
    auto* block = new ShaderPropertySheet(kMemNewDelete);
    block->SetArrayValue(PropertyIdForName("velta_ObjectToWorldArray"),
                         ShaderPropertySheet::kSectionMatrices, places, 2);
    const std::int32_t blockIndex = buffer->AddPropertyBlock(*block);
    block->Release();
    std::uint8_t* record = AppendRecord(*buffer, RenderingCommandBuffer::kDrawMeshInstanced, 20);
    Put<std::int32_t>(record, 4, quad->GetInstanceID());
    Put<std::int32_t>(record, 8, instanced->GetInstanceID());
    Put<std::int16_t>(record, 14, -1);
    Put<std::int32_t>(record, 16, blockIndex);
    m_Device->ClearTarget(kGfxClearAll, grey, 1.0f, 0);
    const std::int32_t before = m_Device->GetFrameStats().GetDrawStats().drawCalls;
    buffer->Execute(*m_Device, state, false);
    EXPECT_EQ(m_Device->GetFrameStats().GetDrawStats().drawCalls - before, 1);
    EXPECT_EQ(Read().pixels, twoDraws.pixels);
    buffer->Release();
}

// The script form draws only after a pass was readied, and says which step is missing.
TEST_F(MeshRendererPixelTest, DrawingAMeshNowCheckedNeedsASuccessfullyReadiedPass)
{
    Mesh* quad = Quad(false);
    Material* material = ColourMaterial(0, 1, 0);
    ApplyFirstPass(*material);
    const float grey[4] = {0.25f, 0.25f, 0.25f, 1.0f};
    m_Device->ClearTarget(kGfxClearAll, grey, 1.0f, 0);
    const RgbaImage cleared = Read();
    const struct
    {
        ImmediatePassState pass;
        const char* error;
    } refused[] = {{{false, false}, "DrawMesh requires material.SetPass before!"},
                   {{true, false}, "DrawMesh requires a successful material.SetPass before!"}};
    for (const auto& entry : refused)
    {
        ScopedLogCapture capture;
        DrawMeshNowChecked(*quad, Matrix4x4f::identity, 0, 1, entry.pass, quad->GetChannelMask());
        EXPECT_TRUE(capture.Contains(entry.error)) << entry.error;
        EXPECT_EQ(Read().pixels, cleared.pixels) << entry.error;
    }
    DrawMeshNowChecked(*quad, Matrix4x4f::identity, 0, 1, {true, true}, quad->GetChannelMask());
    EXPECT_NE(Read().pixels, cleared.pixels);
}

// A mesh copied through the streaming buffer draws what its own buffers draw; on this device the
// streamed draw takes the mesh's own buffers.
TEST_F(MeshRendererPixelTest, AMeshDrawnThroughTheStreamingBufferMatchesItsOwnBuffers)
{
    Mesh* quad = Quad(false);
    Material* material = ColourMaterial(1, 0, 1);
    ApplyFirstPass(*material);
    m_Device->SetWorldMatrixAndKind(Placement(Vector3f(0.2f, 0.1f, 0), 0.6f), 0);
    const std::uint32_t channels = 1u << kVertexChannelPosition;
    const float grey[4] = {0.25f, 0.25f, 0.25f, 1.0f};
    const auto drawn = [&](const auto& draw) {
        m_Device->ClearTarget(kGfxClearAll, grey, 1.0f, 0);
        draw();
        return Read().pixels;
    };
    const auto own = drawn([&] { DrawMeshSubMesh(channels, *quad, 0); });
    EXPECT_EQ(drawn([&] { EXPECT_TRUE(DrawMeshThroughStreamingBuffer(channels, *quad)); }), own);
    EXPECT_EQ(drawn([&] { DrawMeshStreamed(channels, *quad); }), own);
    const auto cleared = drawn([] {});
    EXPECT_NE(own, cleared);
}
