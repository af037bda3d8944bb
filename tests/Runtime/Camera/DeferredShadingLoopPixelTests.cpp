#include "Runtime/Camera/Culling/ActiveLight.h"
#include "Runtime/Camera/RenderLoops/DeferredReflections.h"
#include "Runtime/Camera/RenderLoops/DeferredShadingLoop.h"
#include "Runtime/Camera/RenderLoops/LightPrePassLoop.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GI/SharedLightData.h"
#include "Runtime/GfxDevice/Services/TempRenderTexturePool.h"
#include "Runtime/Player/PlayerTempRenderTextures.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/RenderTexture.h"
#include "tests/Runtime/GfxDevice/opengles/TextureReadback.h"
#include "tests/Runtime/Camera/DeferredPixelHelpers.h"
#include "tests/Runtime/Shaders/ShaderDrawFixture.h"
#include "tests/Runtime/Shadows/ShadowTestScenes.h"
#include "Runtime/GfxDevice/QualitySettings.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Player/PlayerDeferredShading.h"
#include "Runtime/Storage/PersistentManager.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ShaderDrawing;

namespace
{
// A G-buffer pass writing the normal and a little emission; placed by the node's world
// matrix, or straight in clip space (x < 0 on the left).
std::string GBufferProgram(bool placed, const char* normal)
{
    return std::string(R"(#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
uniform highp mat4 velta_ObjectToWorld;
uniform highp mat4 velta_MatrixVP;
void main() { gl_Position = )") +
           (placed ? "velta_MatrixVP * (velta_ObjectToWorld * in_POSITION0)" : "in_POSITION0") + R"(; }
#endif
#ifdef FRAGMENT
precision highp float;
layout(location = 0) out vec4 o_Albedo;
layout(location = 1) out vec4 o_Specular;
layout(location = 2) out vec4 o_Normal;
layout(location = 3) out vec4 o_Emission;
void main()
{
    o_Albedo = vec4(1.0);
    o_Specular = vec4(0.0);
    o_Normal = vec4()" + normal + R"(, 1.0);
    o_Emission = vec4(0.25, 0.0, 0.0, 1.0);
}
#endif
)";
}
const std::string kGBufferProgram = GBufferProgram(false, "0.5, 1.0, 0.5"); // facing up
// Facing the camera, for a wall placed by its world matrix.
const std::string kPlacedGBufferProgram = GBufferProgram(true, "0.5, 0.5, 1.0");

// Half the light's colour times N.L, the normal read from the pixel of the named texture.
std::string LightProgram(const char* normals)
{
    std::string text = R"(#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
uniform highp mat4 velta_MatrixVP;
void main() { gl_Position = velta_MatrixVP * in_POSITION0; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D NORMALS;
uniform vec4 _LightColor;
uniform vec4 _LightDir;
out vec4 o_Colour;
void main()
{
    vec3 n = texelFetch(NORMALS, ivec2(gl_FragCoord.xy), 0).xyz * 2.0 - 1.0;
    o_Colour = vec4(_LightColor.rgb * max(0.0, dot(normalize(n), -_LightDir.xyz)) * 0.5, 1.0);
}
#endif
)";
    const std::size_t at = text.find("NORMALS");
    text.replace(at, 7, normals);
    text.replace(text.find("NORMALS"), 7, normals);
    return text;
}

// The light pre-pass: an upward normal first, then the light buffer plus a quarter of red.
std::string PrePassProgram(bool final)
{
    return std::string(R"(#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
void main() { gl_Position = in_POSITION0; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _LightBuffer;
out vec4 o_Colour;
void main()
{
)") + (final ? "    o_Colour = vec4(texelFetch(_LightBuffer, ivec2(gl_FragCoord.xy), 0).r + 0.25, 0.0, 0.0, 1.0);\n"
                 : "    o_Colour = vec4(0.5, 1.0, 0.5, 1.0);\n") +
           "}\n#endif\n";
}

// Half the light's colour where the shadow map leaves the ground (y = 0, -10 to 10 across the
// screen) lit.
const char* kShadowedLightProgram = R"(#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
uniform highp mat4 velta_MatrixVP;
void main() { gl_Position = velta_MatrixVP * in_POSITION0; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp mat4 velta_WorldToShadow0;
uniform highp sampler2DShadow _ShadowMapTexture;
uniform vec4 _LightColor;
out vec4 o_Colour;
void main()
{
    vec2 ground = (gl_FragCoord.xy / 16.0 * 2.0 - 1.0) * 10.0;
    vec4 coord = velta_WorldToShadow0 * vec4(ground.x, 0.0, ground.y, 1.0);
    o_Colour = vec4(_LightColor.rgb * texture(_ShadowMapTexture, coord.xyz) * 0.5, 1.0);
}
#endif
)";


// Half the light's colour wherever the light's volume is drawn.
const char* kVolumeLightProgram = R"(#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
uniform highp mat4 velta_ObjectToWorld;
uniform highp mat4 velta_MatrixVP;
void main() { gl_Position = velta_MatrixVP * (velta_ObjectToWorld * in_POSITION0); }
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _LightColor;
out vec4 o_Colour;
void main() { o_Colour = vec4(_LightColor.rgb * 0.5, 1.0); }
#endif
)";



// Nodes draw the fixture's quad, scissored to the node's rectangle (kept in customData).
class DeferredShadingTest;
struct NodeDrawing
{
    DeferredShadingTest* test;
    RectInt rects[4];
};
NodeDrawing* g_Drawing = nullptr;

class DeferredShadingTest : public ShaderDrawTest
{
protected:
    void SetUp() override
    {
        ShaderDrawTest::SetUp();
        if (HasFatalFailure())
            return;
        UseTextures();
        RenderTexture::InitializeClass();
        CreatePlayerTempRenderTexturePool();
        m_Target = DeferredPixelHelpers::MakeTargetWithDepth(kWidth, kHeight);
        ASSERT_NE(m_Target, nullptr);
        m_Previous = GetDeferredShadingSettings();
    }

    void TearDown() override
    {
        if (m_Device)
        {
            SetDeferredShadingSettings(m_Previous);
            m_Nodes.Clear();
            RenderTexture::BindAsRenderTarget(nullptr, 0, -1, 0, 0);
            EXPECT_EQ(GetTempRenderTexturePool()->HandedOutCount(), 0u);
            ReleaseAllTempRenderTextures();
            DestroyTempRenderTexturePool();
            for (Material* material : m_Materials)
                DeleteObjectAndFree(material);
            DeleteObjectAndFree(m_Target);
            RenderTexture::CleanupClass();
        }
        ShaderDrawTest::TearDown();
    }

    Material* MakeMaterial(SerializedShader parsed)
    {
        m_Materials.push_back(Material::CreateWithShader(Build(parsed), 0));
        return m_Materials.back();
    }

    Material* GBufferMaterial(const char* lightMode)
    {
        SerializedShader parsed = OnePassShader("Test/GBuffer", {Variant(kGBufferProgram)});
        parsed.m_SubShaders[0].m_Passes[0].m_State.m_Tags.tags[ShaderTagNameToId("LightMode")] =
            ShaderTagNameToId(lightMode);
        return MakeMaterial(parsed);
    }

    Material* PrePassMaterial()
    {
        SerializedShader parsed = OnePassShader("Test/PrePass", {Variant(PrePassProgram(false))});
        SerializedShader final = OnePassShader("Test/PrePassFinal", {Variant(PrePassProgram(true))});
        parsed.m_SubShaders[0].m_Passes.push_back(final.m_SubShaders[0].m_Passes[0]);
        const char* modes[2] = {"PrePassBase", "PrePassFinal"};
        for (int i = 0; i < 2; ++i)
            parsed.m_SubShaders[0].m_Passes[std::size_t(i)].m_State.m_Tags.tags[ShaderTagNameToId("LightMode")] =
                ShaderTagNameToId(modes[i]);
        return MakeMaterial(parsed);
    }

    // Pass 0: half red where drawn; pass 1: the reflections texture of the pixel.
    Material* ReflectionsMaterial()
    {
        auto program = [](const char* colour)
        {
            return std::string(R"(#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
uniform highp mat4 velta_MatrixVP;
void main() { gl_Position = velta_MatrixVP * in_POSITION0; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _CameraReflectionsTexture;
out vec4 o_Colour;
void main() { o_Colour = )") + colour + "; }\n#endif\n";
        };
        SerializedShader parsed = OnePassShader("Test/Reflections", {Variant(program("vec4(0.5, 0.0, 0.0, 1.0)"))});
        SerializedShader composite = OnePassShader(
            "Test/ReflectionsComposite",
            {Variant(program("vec4(texelFetch(_CameraReflectionsTexture, ivec2(gl_FragCoord.xy), 0).r, 0.0, 0.0, 1.0)"))});
        parsed.m_SubShaders[0].m_Passes.push_back(composite.m_SubShaders[0].m_Passes[0]);
        DeferredPixelHelpers::UseBlendProperties(parsed, 1.0f, 0.0f);
        return MakeMaterial(parsed);
    }

    // Deferred pixels (stencil 0x80) on the left half only.
    void MarkLeftHalfDeferred()
    {
        Shader* solid = Build(OnePassShader("Test/Black", {Variant(SolidColourProgram("0.0, 0.0, 0.0, 1.0"))}));
        const ParsedShader* form = solid->GetRuntimeForm();
        ShaderPass& pass = *form->subShaders[form->activeSubShader]->passes[0];
        Chromaform::SubProgram* selected[PassState::kStageCount] = {};
        PassContext context;
        pass.Apply(0, nullptr, context, solid, 0, selected);
        GfxStencilState write;
        write.stencilEnable = 1;
        write.front.pass = write.back.pass = kStencilOpReplace;
        m_Device->BindStencilStateObject(m_Device->MakeStencilStateObject(write), 0x80);
        m_Device->SetScissorRectOn({0, 0, kWidth / 2, kHeight});
        DrawQuad();
        m_Device->SetScissorOff();
        m_Device->BindStencilStateObject(m_Device->MakeStencilStateObject(GfxStencilState()), 0);
    }

    Material* CasterMaterial()
    {
        SerializedShader parsed = OnePassShader("Test/Caster", {Variant(ShadowTestScenes::kShadowCasterProgram)});
        SerializedPass& pass = parsed.m_SubShaders[0].m_Passes[0];
        pass.m_State.m_Tags.tags[ShaderTagNameToId("LightMode")] = ShaderTagNameToId("ShadowCaster");
        pass.m_State.zTest = {static_cast<float>(kFuncLEqual), -1};
        pass.m_State.zWrite = {1.0f, -1};
        return MakeMaterial(parsed);
    }

    Material* LightMaterial(const char* normals = "_CameraGBufferTexture2", const char* program = nullptr)
    {
        SerializedShader parsed =
            OnePassShader("Test/DeferredLight", {Variant(program != nullptr ? std::string(program) : LightProgram(normals))});
        DeferredPixelHelpers::UseBlendProperties(parsed, 1.0f, 1.0f);
        return MakeMaterial(parsed);
    }

    static void DrawNode(const RenderNodeQueue& nodes, std::uint32_t nodeIndex, std::uint32_t, int)
    {
        g_Drawing->test->m_Device->SetWorldMatrixAndKind(nodes.GetNode(nodeIndex).transform.worldMatrix, 0);
        g_Drawing->test->m_Device->SetScissorRectOn(g_Drawing->rects[nodeIndex]);
        g_Drawing->test->DrawQuad();
        g_Drawing->test->m_Device->SetScissorOff();
    }

    // A node drawing the material over the rectangle; its queue entry.
    RenderQueueEntry AddNode(Material* material, const RectInt& rect, std::uint32_t layer)
    {
        const std::uint32_t index = m_Nodes.AddNode();
        QueuedRenderNode& node = m_Nodes.GetNode(index);
        node.layer = layer;
        node.block.lightmapIndex = 0xFFFF;
        node.materialCount = 1;
        node.materials = static_cast<RenderNodeMaterial*>(m_Nodes.GetScratch().Allocate(sizeof(RenderNodeMaterial)));
        new (node.materials) RenderNodeMaterial();
        node.materials[0].data = material->AcquireSharedData();
        node.draw = &DrawNode;
        m_Drawing.rects[index] = rect;
        RenderQueueEntry entry;
        entry.shader = material->GetShader();
        entry.nodeIndex = index;
        return entry;
    }

    void BindTarget()
    {
        RenderTexture::BindAsRenderTarget(m_Target, 0, -1, 0, 0);
        m_Device->SetViewportRect({0, 0, kWidth, kHeight});
        const float black[4] = {0, 0, 0, 1};
        m_Device->ClearTarget(kGfxClearAll, black, 1.0f, 0);
    }

    std::vector<int> RedChannel()
    {
        return DeferredPixelHelpers::RedChannelOf(m_Device->Api(), *m_Target, kWidth, kHeight);
    }

    RenderTexture* m_Target = nullptr;
    std::vector<Material*> m_Materials;
    RenderNodeQueue m_Nodes{kMemTest};
    NodeDrawing m_Drawing{this, {}};
    DeferredShadingSettings m_Previous;

public:
    using ShaderDrawTest::DrawQuad;
    using ShaderDrawTest::m_Device;
};

struct Sun
{
    Sun(std::uint32_t cullingMask)
    {
        data = SharedLightData::Create(kMemTest);
        data->m_Type = kLightDirectional;
        data->m_CullingMask = cullingMask;
        Matrix4x4f frame;
        frame.SetAxesAndPosition(Vector3f(0, 10, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0));
        data->UpdateTransform(frame);
        data->Precalc();
        record.light = data;
        record.cullingMask = cullingMask;
        record.lightmapMode = ActiveLight::kRealtime;
        record.visible = true;
    }
    ~Sun() { data->Release(); }
    SharedLightData* data;
    ActiveLight record;
};

DeferredShadingFrame Frame(const RenderNodeQueue& nodes, const ActiveLights& lights)
{
    DeferredShadingFrame frame;
    frame.nodes = &nodes;
    frame.lights = &lights;
    frame.camera.worldToCamera.SetIdentity();
    frame.camera.projection.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
    frame.camera.hdr = true;
    return frame;
}
} // namespace

TEST_F(DeferredShadingTest, LitLayersAreLitWhileOthersAreLeftToTheForwardLoop)
{
    if (!DeferredShadingAvailable(GetGraphicsCaps()))
        GTEST_SKIP() << "fewer than four render targets";
    g_Drawing = &m_Drawing;
    // Deferred shading reads the G-buffer's normals; the light pre-pass its normals target and
    // then draws the final passes over the light buffer.
    for (bool prePass : {false, true})
    {
        m_Nodes.Clear();
        DeferredShadingSettings settings;
        if (prePass)
            settings.prePassLightMaterial = LightMaterial("_CameraNormalsTexture");
        else
            settings.lightMaterial = LightMaterial();
        SetDeferredShadingSettings(settings);
        auto material = [&] { return prePass ? PrePassMaterial() : GBufferMaterial("Deferred"); };
        // Left half: an object of layer 0. Top right: one of layer 3, which the light leaves
        // out. Bottom right: a forward-only object, which the loop must not draw.
        std::vector<RenderQueueEntry> queue = {
            AddNode(material(), {0, 0, kWidth / 2, kHeight}, 0),
            AddNode(material(), {kWidth / 2, kHeight / 2, kWidth / 2, kHeight / 2}, 3),
            AddNode(GBufferMaterial("ForwardBase"), {kWidth / 2, 0, kWidth / 2, kHeight / 2}, 0),
        };
        Sun sun(~(1u << 3));
        ActiveLights lights;
        lights.lights.push_back(sun.record);
        lights.groupCounts[0] = 1;
        lights.hasMainLight = true;

        BindTarget();
        std::vector<RenderQueueEntry> leftovers;
        ASSERT_TRUE((prePass ? &RenderLightPrePass : &RenderDeferredShading)(Frame(m_Nodes, lights), queue, leftovers));
        ASSERT_EQ(leftovers.size(), 1u);
        EXPECT_EQ(leftovers[0].nodeIndex, queue[2].nodeIndex);

        const std::vector<int> red = RedChannel();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                const int value = red[std::size_t(y * kWidth + x)];
                if (x < kWidth / 2)
                    EXPECT_NEAR(value, 64 + 128, 3) << x << ", " << y << " " << prePass; // emission and the sun
                else if (y >= kHeight / 2)
                    EXPECT_NEAR(value, 64, 2) << x << ", " << y << " " << prePass; // layer left out
                else
                    EXPECT_EQ(value, 0) << x << ", " << y << " " << prePass; // forward object: not drawn
            }
    }
}

TEST_F(DeferredShadingTest, WithoutALightMaterialTheWholeQueueIsLeftOver)
{
    SetDeferredShadingSettings(DeferredShadingSettings());
    g_Drawing = &m_Drawing;
    std::vector<RenderQueueEntry> queue = {
        AddNode(GBufferMaterial("Deferred"), {0, 0, kWidth, kHeight}, 0),
        AddNode(PrePassMaterial(), {0, 0, kWidth, kHeight}, 0),
    };
    ActiveLights lights;
    BindTarget();
    for (auto render : {&RenderDeferredShading, &RenderLightPrePass})
    {
        std::vector<RenderQueueEntry> leftovers;
        EXPECT_FALSE(render(Frame(m_Nodes, lights), queue, leftovers));
        EXPECT_EQ(leftovers.size(), 2u);
    }
    for (int value : RedChannel())
        ASSERT_EQ(value, 0);
}

TEST_F(DeferredShadingTest, DefaultReflectionCoversDeferredPixelsAndIsAddedToTheLightTarget)
{
    BindTarget();
    MarkLeftHalfDeferred();
    DeferredReflectionSettings settings;
    settings.material = ReflectionsMaterial();
    settings.camera.worldToCamera.SetIdentity();
    settings.camera.projection.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
    settings.camera.hdr = true;
    settings.cameraForward = Vector3f(0, 0, -1);

    for (bool skipDefault : {false, true})
    {
        DeferredReflectionScene scene;
        scene.skipDefault = skipDefault;
        PassContext context;
        RenderTexture* reflections = RenderDeferredReflections(scene, settings, m_Target->DepthSurface(), context);
        ASSERT_NE(reflections, nullptr);
        RenderTexture::BindAsRenderTarget(m_Target, 0, -1, 0, 0);
        m_Device->SetViewportRect({0, 0, kWidth, kHeight});
        const float lit[4] = {0.25f, 0, 0, 1}; // light already in the target
        m_Device->ClearTarget(kGfxClearColor, lit, 1.0f, 0);
        CompositeDeferredReflections(reflections, settings, context);
        GetTempRenderTexturePool()->Release(reflections->GetInstanceID());

        const std::vector<int> red = RedChannel();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                const int expected = 64 + (x < kWidth / 2 && !skipDefault ? 128 : 0);
                EXPECT_NEAR(red[std::size_t(y * kWidth + x)], expected, 1) << x << ", " << y << " " << skipDefault;
            }
    }
}

TEST_F(DeferredShadingTest, VisibleCastersShadowTheLitGBuffer)
{
    if (!DeferredShadingAvailable(GetGraphicsCaps()))
        GTEST_SKIP() << "fewer than four render targets";
    g_Drawing = &m_Drawing;
    DeferredShadingSettings settings;
    settings.lightMaterial = LightMaterial(nullptr, kShadowedLightProgram);
    SetDeferredShadingSettings(settings);

    // The ground fills the screen; a caster 8 wide floats above its middle and draws forward.
    const RectInt everywhere{0, 0, 4096, 4096};
    std::vector<RenderQueueEntry> queue = {AddNode(GBufferMaterial("Deferred"), everywhere, 0),
                                           AddNode(CasterMaterial(), everywhere, 0)};
    QueuedRenderNode& ground = m_Nodes.GetNode(0);
    ground.transform.worldBounds = AABB(Vector3f(0, 0, 0), Vector3f(10, 0.01f, 10));
    QueuedRenderNode& caster = m_Nodes.GetNode(1);
    caster.transform.worldMatrix.SetAxesAndPosition(Vector3f(0, 2, 0), Vector3f(4, 0, 0), Vector3f(0, 0, 4),
                                                    Vector3f(0, 1, 0));
    caster.transform.worldBounds = AABB(Vector3f(0, 2, 0), Vector3f(4, 0.01f, 4));
    caster.block.settings = 1u << RendererSettingsBits::kCastShadowsShift;

    SharedLightData* sun = ShadowTestScenes::DownwardSun();
    sun->m_Shadows.m_Type = 1;
    sun->m_Shadows.m_CustomResolution = 256;
    ActiveLights lights;
    ActiveLight record;
    record.light = sun;
    record.instanceId = 3;
    record.castsShadows = true;
    record.shadowCasterIndex = 0;
    lights.lights.push_back(record);
    lights.groupCounts[0] = 1;
    lights.hasMainLight = lights.mainLightCastsShadows = lights.anyLightCastsShadows = true;

    QualitySetting quality;
    quality.shadows = 1;
    quality.shadowCascades = 1;
    quality.shadowDistance = 20.0f;
    DeferredShadingFrame frame = Frame(m_Nodes, lights);
    frame.shadowCamera = ShadowTestScenes::Camera(Vector3f(0, 10, 0), Vector3f(1, 0, 0), Vector3f(0, 0, -1), 0.0f,
                                                  0.3f, 20.0f, 10.0f);
    frame.quality = &quality;

    BindTarget();
    std::vector<RenderQueueEntry> leftovers;
    ASSERT_TRUE(RenderDeferredShading(frame, queue, leftovers));
    EXPECT_EQ(leftovers.size(), 1u);

    // As on the forward path's ground: the caster's +-4 covers pixels 5 to 10 on both axes.
    const std::vector<int> red = RedChannel();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const bool under = x >= 5 && x <= 10 && y >= 5 && y <= 10;
            EXPECT_NEAR(red[std::size_t(y * kWidth + x)], under ? 64 : 64 + 128, 3) << x << ", " << y;
        }
    sun->Release();
}

TEST_F(DeferredShadingTest, PointLightsAwayFromTheClipPlanesLightTheScreenAreaOfTheirVolume)
{
    if (!DeferredShadingAvailable(GetGraphicsCaps()))
        GTEST_SKIP() << "fewer than four render targets";
    g_Drawing = &m_Drawing;
    DeferredShadingSettings settings;
    settings.lightMaterial = LightMaterial(nullptr, kVolumeLightProgram);
    SetDeferredShadingSettings(settings);

    // A wall at z = -12 fills the view; a light of range 2.2 at z = -10 lies between the
    // planes, its volume's far face behind the wall. The near face (z = -7.8) spans
    // +-2.2 / (7.8 tan 30) of the half screen: pixels 4 to 11 on both axes, lit once.
    SerializedShader wallShader = OnePassShader("Test/Wall", {Variant(kPlacedGBufferProgram)});
    wallShader.m_SubShaders[0].m_Passes[0].m_State.m_Tags.tags[ShaderTagNameToId("LightMode")] =
        ShaderTagNameToId("Deferred");
    wallShader.m_SubShaders[0].m_Passes[0].m_State.zTest = {static_cast<float>(kFuncLEqual), -1};
    wallShader.m_SubShaders[0].m_Passes[0].m_State.zWrite = {1.0f, -1};
    std::vector<RenderQueueEntry> queue = {AddNode(MakeMaterial(wallShader), {0, 0, 4096, 4096}, 0)};
    QueuedRenderNode& wall = m_Nodes.GetNode(0);
    wall.transform.worldMatrix.SetAxesAndPosition(Vector3f(0, 0, -12), Vector3f(40, 0, 0), Vector3f(0, 40, 0),
                                                  Vector3f(0, 0, 1));
    wall.transform.worldBounds = AABB(Vector3f(0, 0, -12), Vector3f(40, 40, 0.01f));

    SharedLightData* point = SharedLightData::Create(kMemTest);
    point->m_Type = kLightPoint;
    point->m_Range = 2.2f;
    Matrix4x4f frame;
    frame.SetAxesAndPosition(Vector3f(0, 0, -10), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1));
    point->UpdateTransform(frame);
    point->Precalc();
    ActiveLights lights;
    ActiveLight record;
    record.light = point;
    record.type = kLightPoint;
    record.boundingSphere = Sphere(Vector3f(0, 0, -10), 2.2f);
    lights.lights.push_back(record);
    lights.groupCounts[2] = 1;

    BindTarget();
    std::vector<RenderQueueEntry> leftovers;
    ASSERT_TRUE(RenderDeferredShading(Frame(m_Nodes, lights), queue, leftovers));
    const std::vector<int> red = RedChannel();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const bool inside = x >= 4 && x <= 11 && y >= 4 && y <= 11;
            EXPECT_NEAR(red[std::size_t(y * kWidth + x)], inside ? 64 + 128 : 64, 3) << x << ", " << y;
        }
    point->Release();
}

namespace
{
// The player's start-up share of the deferred path: the built-in resource file and graphics
// settings naming no deferred shader, then the player's installation.
struct PlayerDeferredShadingScope
{
    PlayerDeferredShadingScope()
    {
        createdFileSystem = FileSystemInstance() == nullptr;
        if (createdFileSystem)
            FileSystemRegistry::Create();
        GetPersistentManager().SetPathRemap("library/velta default resources",
                                            VELTA_TEST_DATA_DIR "/../../data/velta default resources");
        RegisterGraphicsSettingsClass();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
        settings = static_cast<GraphicsSettings*>(
            ProduceObject(GraphicsSettings::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        settings->ResetToDefaults();
        SetManagerInSlot(kGraphicsSettingsSlot, settings);
        InstallPlayerDeferredShading();
    }
    ~PlayerDeferredShadingScope()
    {
        RemovePlayerDeferredShading();
        SetManagerInSlot(kGraphicsSettingsSlot, nullptr);
        if (Shader* shader = settings->GetBuiltinShader(GraphicsSettings::kDeferred).m_Shader)
            DeleteObjectAndFree(shader);
        DeleteObjectAndFree(settings);
        GetPersistentManager().SetPathRemap("library/velta default resources", "");
        DestroyPersistentManager();
        if (createdFileSystem)
            FileSystemRegistry::Destroy();
    }
    GraphicsSettings* settings = nullptr;
    bool createdFileSystem = false;
};

SharedLightData* MakeLight(LightType type, const Vector3f& position, float range, float intensity)
{
    SharedLightData* light = SharedLightData::Create(kMemTest);
    light->m_Type = type;
    light->m_Range = range;
    light->m_Intensity = intensity;
    Matrix4x4f frame;
    frame.SetAxesAndPosition(position, Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, -1));
    light->UpdateTransform(frame);
    light->Precalc();
    return light;
}
} // namespace

TEST_F(DeferredShadingTest, ThePlayersBuiltinShaderLightsAWallWithTheSunAndAPointLight)
{
    if (!DeferredShadingAvailable(GetGraphicsCaps()))
        GTEST_SKIP() << "fewer than four render targets";
    g_Drawing = &m_Drawing;
    PlayerDeferredShadingScope player;
    Shader* shader = player.settings->GetBuiltinShader(GraphicsSettings::kDeferred).m_Shader;
    ASSERT_NE(shader, nullptr) << "the graphics settings hold the built-in deferred shader";
    EXPECT_STREQ(shader->GetName(), "Hidden/Internal-DeferredShading");
    Material* lightMaterial = GetDeferredShadingSettings().lightMaterial;
    ASSERT_NE(lightMaterial, nullptr);
    EXPECT_EQ(lightMaterial->GetShader(), shader);

    // A white wall at z = -12 facing the camera, emission a quarter (64); a sun of a quarter
    // shining straight at it adds 64 everywhere; a point light of range 3 one unit in front of
    // the wall's centre adds more the nearer a pixel is to the centre and nothing past its range
    // (2.8 units, some 3 pixels, on the wall).
    SerializedShader wallShader = OnePassShader("Test/Wall", {Variant(kPlacedGBufferProgram)});
    wallShader.m_SubShaders[0].m_Passes[0].m_State.m_Tags.tags[ShaderTagNameToId("LightMode")] =
        ShaderTagNameToId("Deferred");
    wallShader.m_SubShaders[0].m_Passes[0].m_State.zTest = {static_cast<float>(kFuncLEqual), -1};
    wallShader.m_SubShaders[0].m_Passes[0].m_State.zWrite = {1.0f, -1};
    std::vector<RenderQueueEntry> queue = {AddNode(MakeMaterial(wallShader), {0, 0, 4096, 4096}, 0)};
    QueuedRenderNode& wall = m_Nodes.GetNode(0);
    wall.transform.worldMatrix.SetAxesAndPosition(Vector3f(0, 0, -12), Vector3f(40, 0, 0), Vector3f(0, 40, 0),
                                                  Vector3f(0, 0, 1));
    wall.transform.worldBounds = AABB(Vector3f(0, 0, -12), Vector3f(40, 40, 0.01f));

    SharedLightData* sun = MakeLight(kLightDirectional, Vector3f(0, 0, 0), 10.0f, 0.25f);
    SharedLightData* point = MakeLight(kLightPoint, Vector3f(0, 0, -11), 3.0f, 1.0f);
    ActiveLights lights;
    ActiveLight sunRecord;
    sunRecord.light = sun;
    ActiveLight pointRecord;
    pointRecord.light = point;
    pointRecord.type = kLightPoint;
    pointRecord.boundingSphere = Sphere(Vector3f(0, 0, -11), 3.0f);
    lights.lights = {sunRecord, pointRecord};
    lights.groupCounts[0] = 1;
    lights.groupCounts[2] = 1;
    lights.hasMainLight = true;

    BindTarget();
    std::vector<RenderQueueEntry> leftovers;
    ASSERT_TRUE(RenderDeferredShading(Frame(m_Nodes, lights), queue, leftovers));
    EXPECT_TRUE(leftovers.empty());
    const std::vector<int> red = RedChannel();
    auto at = [&](int x, int y) { return red[std::size_t(y * kWidth + x)]; };
    const int sunlit = 64 + int(std::lround(255.0f * sun->m_FinalColor[0]));
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{kWidth - 1, 0}, std::pair{0, kHeight - 1},
                               std::pair{kWidth - 1, kHeight - 1}, std::pair{kWidth / 2, 1}})
        EXPECT_NEAR(at(x, y), sunlit, 3) << x << ", " << y << ": emission and the sun only";
    const int centre = at(kWidth / 2, kHeight / 2);
    EXPECT_GT(centre, sunlit + 20) << "the point light adds most at the wall's centre";
    EXPECT_GT(centre, at(kWidth / 2 + 2, kHeight / 2)) << "and less further out";
    EXPECT_GE(at(kWidth / 2 + 2, kHeight / 2), sunlit);
    EXPECT_NEAR(at(kWidth / 2 + 4, kHeight / 2), sunlit, 3) << "past the point light's range";
    sun->Release();
    point->Release();
}
