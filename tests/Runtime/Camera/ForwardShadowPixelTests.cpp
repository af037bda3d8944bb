#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/ActiveLight.h"
#include "Runtime/Camera/Culling/SceneCullingOutput.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GI/SharedLightData.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/QualitySettings.h"
#include "Runtime/GfxDevice/Services/TempRenderTexturePool.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Player/PlayerTempRenderTextures.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Runtime/Textures/RenderTexture.h"
#include "tests/Runtime/Camera/CameraTargetPixelFixture.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/Camera/DeferredPixelHelpers.h"
#include "tests/Runtime/Shaders/ShaderDrawFixture.h"
#include "tests/Runtime/Shadows/ShadowTestScenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace ShaderDrawing;

namespace
{
// The vertex stage of the plane's programs, which hands the fragment stage its world position.
const char* const kWorldPositionStages = R"(#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
uniform highp mat4 velta_ObjectToWorld;
uniform highp mat4 velta_MatrixVP;
out highp vec4 v_World;
void main() { v_World = velta_ObjectToWorld * in_POSITION0; gl_Position = velta_MatrixVP * v_World; }
#endif
#ifdef FRAGMENT
precision highp float;
in highp vec4 v_World;
)";

// A lit plane: three quarters red, and with a shadow map a quarter where the map hides the
// light.
std::string ReceiverProgram(bool shadowed, const char* unshadowedRed = "0.75")
{
    return (std::string(kWorldPositionStages) + R"(uniform highp mat4 velta_WorldToShadow0;
uniform highp sampler2DShadow _ShadowMapTexture;
out vec4 o_Colour;
void main()
{
)") +
           (shadowed
                ? "    vec4 coord = velta_WorldToShadow0 * v_World;\n"
                  "    o_Colour = vec4(0.25 + 0.5 * texture(_ShadowMapTexture, coord.xyz), "
                  "0.0, 0.0, 1.0);\n"
                : "    o_Colour = vec4(" + std::string(unshadowedRed) + ", 0.0, 0.0, 1.0);\n") +
           "}\n#endif\n";
}

// A forward add pass adding half red for a local light (the w of its position), and with a
// shadow map only where the map sees the light: projected, as a spot light's is, or a point
// light's cube of distances as shares of its range, looked up along the light's ray.
std::string AddLightProgram(bool shadowed, bool cube = false)
{
    const char* lookup = !shadowed ? "    float lit = 1.0;\n"
                         : cube    ? "    vec3 ray = v_World.xyz - _LightPositionRange.xyz;\n"
                                     "    float lit = length(ray) * _LightPositionRange.w * 0.99 < "
                                     "texture(_ShadowMapTexture, ray).r ? 1.0 : 0.0;\n"
                                   : "    vec4 coord = velta_WorldToShadow0 * v_World;\n"
                                     "    float lit = textureProj(_ShadowMapTexture, coord);\n";
    return (std::string(kWorldPositionStages) + R"(uniform highp mat4 velta_WorldToShadow0;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightPositionRange;
)") +
           (cube ? "uniform highp samplerCube _ShadowMapTexture;\n"
                 : "uniform highp sampler2DShadow _ShadowMapTexture;\n") +
           "out vec4 o_Colour;\nvoid main()\n{\n" + lookup +
           "    o_Colour = vec4(0.5 * lit * _WorldSpaceLightPos0.w, 0.0, 0.0, 1.0);\n}\n#endif\n";
}

// A point light's caster writes its distance from the light as a share of the light's range.
const char* const kDistanceCasterProgram = R"(#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
uniform highp mat4 velta_ObjectToWorld;
uniform highp mat4 velta_MatrixVP;
out highp vec3 v_World;
void main()
{
    highp vec4 world = velta_ObjectToWorld * in_POSITION0;
    v_World = world.xyz;
    gl_Position = velta_MatrixVP * world;
}
#endif
#ifdef FRAGMENT
precision highp float;
in highp vec3 v_World;
uniform highp vec4 _LightPositionRange;
out highp vec4 o_Colour;
void main() { o_Colour = vec4(length(v_World - _LightPositionRange.xyz) * _LightPositionRange.w); }
#endif
)";

// A forward add pass adding half red where the light's cookie, in light space, is white.
const std::string kCookieAddLightProgram =
    std::string(kWorldPositionStages) + R"(uniform highp mat4 velta_WorldToLight;
uniform highp sampler2D _LightTexture0;
uniform highp vec4 _LightColor0;
out vec4 o_Colour;
void main()
{
    highp vec2 uv = (velta_WorldToLight * v_World).xy;
    o_Colour = vec4(0.5 * _LightColor0.r * texture(_LightTexture0, uv).r, 0.0, 0.0, 1.0);
}
#endif
)";

// A forward camera at the origin looking down -z; a directional light shining along -z; a
// plane at z = -10 filling the view and a 4 x 4 caster at z = -5 between them.
class ForwardShadowTest : public CameraTargetPixelTest
{
protected:
    void RegisterExtraClasses() override { RegisterQualitySettingsClass(); }

    void SetUp() override
    {
        CameraTargetPixelTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Camera->SetOrthographic(true);
        m_Camera->SetOrthographicSize(10.0f);
        m_Camera->SetAspect(float(kWidth) / float(kHeight));
        m_Camera->SetNearClipPlane(0.3f);
        m_Camera->SetFarClipPlane(20.0f);
        m_Quality = static_cast<QualitySettings*>(
            ProduceObject(QualitySettings::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Quality->Levels().assign(1, QualitySetting());
        QualitySetting& level = m_Quality->Levels()[0];
        level.shadows = 1;
        level.shadowCascades = 1;
        level.shadowDistance = 20.0f;
        SetManagerInSlot(kQualitySettingsSlot, m_Quality);

        m_Sun = ShadowTestScenes::MakeLight(kLightDirectional, Vector3f(0, 0, -50),
                                            Vector3f(1, 0, 0), Vector3f(0, 0, 1));
        m_Sun->m_Shadows.m_CustomResolution = 256;
        ActiveLight light;
        light.light = m_Sun;
        light.instanceId = 3;
        light.castsShadows = true;
        light.shadowCasterIndex = 0;
        m_Culling.lights.lights.push_back(light);
        m_Culling.lights.groupCounts[0] = 1;
        m_Culling.lights.hasMainLight = m_Culling.lights.mainLightCastsShadows = true;
        m_Culling.lights.anyLightCastsShadows = true;
        m_Culling.renderingPath = kRenderingPathForward;

        ShaderKeywordSet shadowed;
        shadowed.Enable(ShaderKeyword::Create("SHADOWS_DEPTH"));
        SerializedShader plane =
            OnePassShader("Test/Plane", {Variant(ReceiverProgram(false)),
                                         Variant(ReceiverProgram(true), shadowed)});
        plane.m_SubShaders[0].m_Passes[0].m_State.m_Tags.tags[ShaderTagNameToId("LightMode")] =
            ShaderTagNameToId("ForwardBase");
        m_Plane = Material::CreateWithShader(Build(plane), 0);
        SerializedShader caster =
            OnePassShader("Test/Caster", {Variant(ShadowTestScenes::kShadowCasterProgram)});
        SerializedPass& pass = caster.m_SubShaders[0].m_Passes[0];
        pass.m_State.m_Tags.tags[ShaderTagNameToId("LightMode")] =
            ShaderTagNameToId("ShadowCaster");
        pass.m_State.zTest = {static_cast<float>(kFuncLEqual), -1};
        pass.m_State.zWrite = {1.0f, -1};
        m_Caster = Material::CreateWithShader(Build(caster), 0);

        AddQuad(m_Plane, Vector3f(0, 0, 10), 20.0f, false);
        AddQuad(m_Caster, Vector3f(0, 0, 5), 4.0f, true);
    }

    void TearDown() override
    {
        if (m_Device)
        {
            m_Nodes.Clear();
            SetManagerInSlot(kQualitySettingsSlot, nullptr);
            DeleteObjectAndFree(m_Quality);
            DeleteObjectAndFree(m_Plane);
            DeleteObjectAndFree(m_Caster);
            m_Sun->Release();
            if (m_Spot != nullptr)
                m_Spot->Release();
            DeleteObjectAndFree(m_LitByAddLights);
            DeleteObjectAndFree(m_Cookie);
        }
        CameraTargetPixelTest::TearDown();
    }

    // A square of half-size `half` facing the camera at `centre`; the caster draws no colour
    // (its only pass is the shadow caster) but casts; the others receive shadows.
    void AddQuad(Material* material, const Vector3f& centre, float half, bool casts)
    {
        QueuedRenderNode& node = AddSquareNode(material, centre, half);
        node.block.lightmapIndex = 0xFFFF;
        node.block.settings =
            casts ? 1u << RendererSettingsBits::kCastShadowsShift : RendererSettingsBits::kReceiveShadows;
    }

    // The plane's material becomes a quarter red from its base pass plus a forward add pass per
    // additional light; the sun turns into a spot light 10 units behind the camera's plane of
    // view shining along +z, the quality level's one per-pixel light.
    void LightThePlaneWithASpotLight(bool spotCastsShadows)
    {
        ShaderKeywordSet shadowed;
        shadowed.Enable(ShaderKeyword::Create("SHADOWS_DEPTH"));
        SerializedShader lit = OnePassShader("Test/LitByAddLights", {Variant(ReceiverProgram(false, "0.25"))});
        SerializedPass base = lit.m_SubShaders[0].m_Passes[0];
        base.m_State.m_Tags.tags[ShaderTagNameToId("LightMode")] = ShaderTagNameToId("ForwardBase");
        ShaderKeywordSet cube;
        cube.Enable(ShaderKeyword::Create("SHADOWS_CUBE"));
        ShaderKeywordSet cookie;
        cookie.Enable(ShaderKeyword::Create("DIRECTIONAL_COOKIE"));
        SerializedPass add = OnePassShader("Add", {Variant(AddLightProgram(false)),
                                                   Variant(AddLightProgram(true), shadowed),
                                                   Variant(AddLightProgram(true, true), cube),
                                                   Variant(kCookieAddLightProgram, cookie)})
                                 .m_SubShaders[0]
                                 .m_Passes[0];
        add.m_State.m_Tags.tags[ShaderTagNameToId("LightMode")] = ShaderTagNameToId("ForwardAdd");
        add.m_State.rtBlend[0].srcBlend = {float(kBlendOne), -1};
        add.m_State.rtBlend[0].destBlend = {float(kBlendOne), -1};
        lit.m_SubShaders[0].m_Passes = {base, add};
        m_LitByAddLights = Material::CreateWithShader(Build(lit), 0);
        m_Nodes.GetNode(m_Queue[0].nodeIndex).materials[0].data->Release();
        m_Nodes.GetNode(m_Queue[0].nodeIndex).materials[0].data = m_LitByAddLights->AcquireSharedData();
        m_Queue[0].shader = m_LitByAddLights->GetShader();

        m_Spot = ShadowTestScenes::MakeLight(kLightSpot, Vector3f(0, 0, -10), Vector3f(1, 0, 0),
                                             Vector3f(0, 0, 1));
        m_Spot->m_SpotAngle = 90.0f;
        m_Spot->m_Range = 50.0f;
        m_Spot->m_Shadows.m_CustomResolution = 256;
        m_Spot->Precalc();
        ActiveLight& light = m_Culling.lights.lights[0];
        light.light = m_Spot;
        light.type = ActiveLight::kSpot;
        light.position = Vector3f(0, 0, -10);
        light.direction = Vector3f(0, 0, 1);
        light.range = 50.0f;
        light.spotAngle = 90.0f;
        light.importanceBase = 1.0f;
        light.castsShadows = spotCastsShadows;
        m_Culling.lights.groupCounts[0] = 0;
        m_Culling.lights.groupCounts[1] = 1;
        m_Culling.lights.hasMainLight = m_Culling.lights.mainLightCastsShadows = false;
        m_Culling.lights.anyLightCastsShadows = spotCastsShadows;
        m_Quality->Levels()[0].pixelLightCount = 1;
    }

    // The spot light becomes a point light of range 50 at `position`; the caster becomes a
    // square of half-size `half` at `centre`, writing its distance from the light for the cube.
    void TurnTheSpotIntoAPointLight(const Vector3f& position, const Vector3f& centre, float half)
    {
        m_Spot->m_Type = kLightPoint;
        Matrix4x4f frame;
        frame.SetAxesAndPosition(position, Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1));
        m_Spot->UpdateTransform(frame);
        m_Spot->Precalc();
        ActiveLight& light = m_Culling.lights.lights[0];
        light.type = ActiveLight::kPoint;
        light.position = position;
        m_Culling.lights.groupCounts[1] = 0;
        m_Culling.lights.groupCounts[2] = 1;

        ShaderKeywordSet cube;
        cube.Enable(ShaderKeyword::Create("SHADOWS_CUBE"));
        SerializedShader caster =
            OnePassShader("Test/CubeCaster", {Variant(ShadowTestScenes::kShadowCasterProgram),
                                              Variant(kDistanceCasterProgram, cube)});
        SerializedPass& pass = caster.m_SubShaders[0].m_Passes[0];
        pass.m_State.m_Tags.tags[ShaderTagNameToId("LightMode")] =
            ShaderTagNameToId("ShadowCaster");
        pass.m_State.zTest = {static_cast<float>(kFuncLEqual), -1};
        pass.m_State.zWrite = {1.0f, -1};
        pass.m_State.culling = {static_cast<float>(kCullOff), -1};
        DeleteObjectAndFree(m_Caster);
        m_Caster = Material::CreateWithShader(Build(caster), 0);
        QueuedRenderNode& node = m_Nodes.GetNode(m_Queue[1].nodeIndex);
        node.materials[0].data->Release();
        node.materials[0].data = m_Caster->AcquireSharedData();
        m_Queue[1].shader = m_Caster->GetShader();
        node.transform.worldMatrix.SetAxesAndPosition(centre, Vector3f(half, 0, 0),
                                                      Vector3f(0, half, 0), Vector3f(0, 0, 1));
        node.transform.worldBounds = AABB(centre, Vector3f(half, half, 0.01f));
    }

    // The spot light becomes a directional light along +z at the origin, not the main light,
    // with a cookie of `size` units: a 2 x 2 texture whose left column is white.
    void TurnTheSpotIntoADirectionalLightWithACookie(float size)
    {
        auto* cookie = static_cast<Texture2D*>(
            ProduceObject(Texture2D::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Cookie = cookie;
        cookie->ResetToDefaults();
        ASSERT_TRUE(cookie->InitStorage(2, 2, kTexFormatRGBA32, 0, 1, 1));
        const ColorRGBA32 white{255, 255, 255, 255};
        const ColorRGBA32 black{0, 0, 0, 255};
        const ColorRGBA32 texels[4] = {white, black, white, black};
        cookie->SetPixels32(0, texels, 4);
        cookie->GetSettings().m_FilterMode = 0;
        cookie->Apply(false, false);
        cookie->ReapplySamplerSettings();

        m_Spot->m_Type = kLightDirectional;
        m_Spot->m_HasCookie = 1;
        m_Spot->m_Cookie = cookie->GetInstanceID();
        m_Spot->m_CookieSize = size;
        Matrix4x4f frame;
        frame.SetAxesAndPosition(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0),
                                 Vector3f(0, 0, 1));
        m_Spot->UpdateTransform(frame);
        m_Spot->Precalc();
        ActiveLight& light = m_Culling.lights.lights[0];
        light.type = ActiveLight::kDirectional;
        light.position = Vector3f(0, 0, 0);
        m_Culling.lights.groupCounts[0] = 1;
        m_Culling.lights.groupCounts[1] = 0;
    }

    // Renders the opaque queue as a forward camera does into the target; its red pixels.
    std::vector<int> Render()
    {
        BindClearedTarget();
        RenderLoopContext* context = new RenderLoopContext();
        context->camera = m_Camera;
        context->nodeQueue = &m_Nodes;
        RenderForwardQueue(*context, m_Queue, m_Culling, true, 1, false, 0);
        context->nodeQueue = nullptr;
        context->Release();
        return DeferredPixelHelpers::RedChannelOf(m_Device->Api(), *m_Target, kWidth, kHeight);
    }

    QualitySettings* m_Quality = nullptr;
    SharedLightData* m_Sun = nullptr;
    SharedLightData* m_Spot = nullptr;
    Material* m_LitByAddLights = nullptr;
    Texture2D* m_Cookie = nullptr;
    Material* m_Plane = nullptr;
    Material* m_Caster = nullptr;
    SceneCullingOutput m_Culling;
};

TEST_F(ForwardShadowTest, TheMainLightsCasterDarkensThePlaneBeneathItAndOnlyThere)
{
    // The caster's +-4 of the view's +-10 covers the middle fifth of the plane on both axes.
    const std::vector<int> red = Render();
    int shadowed = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const float u = (float(x) + 0.5f) / float(kWidth) * 20.0f - 10.0f;
            const float v = (float(y) + 0.5f) / float(kHeight) * 20.0f - 10.0f;
            const bool inside = std::abs(u) < 3.5f && std::abs(v) < 3.5f;
            const bool outside = std::abs(u) > 4.5f || std::abs(v) > 4.5f;
            const int value = red[std::size_t(y * kWidth + x)];
            if (inside)
                EXPECT_NEAR(value, 64, 2) << x << ", " << y;
            if (outside)
                EXPECT_NEAR(value, 191, 2) << x << ", " << y;
            shadowed += inside ? 1 : 0;
        }
    EXPECT_GT(shadowed, 0);
}

TEST_F(ForwardShadowTest, WithoutShadowsThePlaneIsLitEverywhere)
{
    // No shadows in the quality level, a main light that casts none, or a plane that receives
    // none: no map, or nothing bound for the plane.
    QueuedRenderNode& plane = m_Nodes.GetNode(m_Queue[0].nodeIndex);
    const auto noShadowLevel = [this] { m_Quality->Levels()[0].shadows = 0; };
    const auto noShadowLight = [this] { m_Culling.lights.mainLightCastsShadows = false; };
    const auto noReceiver = [&plane] { plane.block.settings = 0; };
    for (const auto& turnOff : {std::function<void()>(noShadowLevel),
                                std::function<void()>(noShadowLight), std::function<void()>(noReceiver)})
    {
        m_Quality->Levels()[0].shadows = 1;
        m_Culling.lights.mainLightCastsShadows = true;
        plane.block.settings = RendererSettingsBits::kReceiveShadows;
        turnOff();
        for (int value : Render())
            ASSERT_EQ(value, 191);
    }
}
} // namespace

namespace
{
// A spot light's shadow map is rendered for the forward add pass of the plane it lights: the
// caster, 15 of the light's 20 units to the plane, shades a square of half-size 4 x 20 / 15
// beneath it; a spot light that casts no shadow lights the plane everywhere.
TEST_F(ForwardShadowTest, ASpotLightsCasterDarkensThePlaneInItsForwardAddPass)
{
    for (const bool casts : {true, false})
    {
        SCOPED_TRACE(casts ? "casting" : "not casting");
        if (m_Spot != nullptr)
        {
            m_Spot->Release();
            m_Spot = nullptr;
            DeleteObjectAndFree(m_LitByAddLights);
        }
        LightThePlaneWithASpotLight(casts);
        const std::vector<int> red = Render();
        int shadowed = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                const float u = (float(x) + 0.5f) / float(kWidth) * 20.0f - 10.0f;
                const float v = (float(y) + 0.5f) / float(kHeight) * 20.0f - 10.0f;
                const bool inside = std::abs(u) < 4.8f && std::abs(v) < 4.8f;
                const bool outside = std::abs(u) > 5.9f || std::abs(v) > 5.9f;
                const int value = red[std::size_t(y * kWidth + x)];
                if (inside)
                    EXPECT_NEAR(value, casts ? 64 : 191, 2) << x << ", " << y;
                if (outside)
                    EXPECT_NEAR(value, 191, 2) << x << ", " << y;
                shadowed += inside && casts ? 1 : 0;
            }
        EXPECT_EQ(shadowed > 0, casts);
    }
}

Vector4f BuiltinVector(GfxDevice& device, int index)
{
    return device.GetBuiltinParamValues().GetVectorParam(index);
}

TEST_F(ForwardShadowTest, ForwardBasePassesSeeTheMainLightOrNone)
{
    // The sun shines along +z: its pass direction points back along -z, its colour is white;
    // the shadow map's own light direction must not be left behind. Without any light that may
    // be an object's main light both constants are zero.
    m_Sun->m_Color[1] = 0.5f;
    m_Sun->Precalc();
    Render();
    const Vector4f towards = BuiltinVector(*m_Device, kShaderVecWorldSpaceLightPos0);
    EXPECT_NEAR(towards.z, -1.0f, 1e-5f);
    EXPECT_EQ(towards.w, 0.0f);
    const Vector4f colour = BuiltinVector(*m_Device, kShaderVecLightColor0Forward);
    EXPECT_EQ(colour.x, m_Sun->m_FinalColor[0]);
    EXPECT_EQ(colour.y, m_Sun->m_FinalColor[1]);
    EXPECT_LT(colour.y, colour.x);

    m_Culling.lights.Clear();
    Render();
    EXPECT_EQ(BuiltinVector(*m_Device, kShaderVecWorldSpaceLightPos0).z, 0.0f);
    EXPECT_EQ(BuiltinVector(*m_Device, kShaderVecLightColor0Forward).x, 0.0f);
}
} // namespace

namespace
{
// A point light 4 units before the plane and a caster of half-size 1.25 halfway between, off
// the view's axis: its shadow, twice its size, is the square u in [1.25, 6.25] and v in
// [-1.25, 3.75] on pixel edges (1.25 units a pixel). Seen from the light it reaches from the
// cube face along the view into the face along +x (right of u = 4); a point light that casts
// no shadow lights the plane everywhere.
TEST_F(ForwardShadowTest, APointLightsCasterDarkensThePlaneThroughItsCubeOfDistances)
{
    for (const bool casts : {true, false})
    {
        SCOPED_TRACE(casts ? "casting" : "not casting");
        if (m_Spot != nullptr)
        {
            m_Spot->Release();
            m_Spot = nullptr;
            DeleteObjectAndFree(m_LitByAddLights);
        }
        LightThePlaneWithASpotLight(casts);
        TurnTheSpotIntoAPointLight(Vector3f(0, 0, 6), Vector3f(1.875f, 0.625f, 8), 1.25f);
        const std::vector<int> red = Render();
        int shadowed = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                const float u = (float(x) + 0.5f) / float(kWidth) * 20.0f - 10.0f;
                const float v = (float(y) + 0.5f) / float(kHeight) * 20.0f - 10.0f;
                const bool inside = std::abs(u - 3.75f) < 2.5f && std::abs(v - 1.25f) < 2.5f;
                EXPECT_NEAR(red[std::size_t(y * kWidth + x)], inside && casts ? 64 : 191, 2)
                    << x << ", " << y;
                shadowed += inside && casts ? 1 : 0;
            }
        EXPECT_EQ(shadowed, casts ? 16 : 0);
    }
}
} // namespace

namespace
{
// A directional add light's cookie, 20 units across, spans the view: the half of the plane
// under its white column gets the light, the other half only the base pass.
TEST_F(ForwardShadowTest, ADirectionalAddLightsCookieLightsThePlaneOnlyWhereItIsWhite)
{
    LightThePlaneWithASpotLight(false);
    TurnTheSpotIntoADirectionalLightWithACookie(20.0f);
    if (HasFatalFailure())
        return;
    const std::vector<int> red = Render();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            EXPECT_NEAR(red[std::size_t(y * kWidth + x)], x < kWidth / 2 ? 191 : 64, 2)
                << x << ", " << y;
}
} // namespace
