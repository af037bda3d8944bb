#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GI/LightEvents.h"
#include "Runtime/GI/SharedLightData.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Services/RenderingCommandBuffer.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Runtime/GfxDevice/QualitySettings.h"
#include "Runtime/GfxDevice/Services/TempRenderTexturePool.h"
#include "Runtime/Player/PlayerTempRenderTextures.h"
#include "Runtime/Camera/Culling/ActiveLight.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shadows/ForwardShadows.h"
#include "Runtime/Shadows/ScreenSpaceShadows.h"
#include "Runtime/Shadows/ShadowCasterCulling.h"
#include "Runtime/Shadows/ShadowMapJobHeader.h"
#include "Runtime/Shadows/ShadowMapRender.h"
#include "Runtime/Shadows/ShadowMapSetup.h"
#include "Runtime/Shadows/ShadowMapsByLight.h"
#include "Runtime/Shadows/ShadowReceiver.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/RenderTextureFormat.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "tests/Runtime/GfxDevice/opengles/TextureReadback.h"
#include "tests/Runtime/Shaders/ShaderDrawFixture.h"
#include "tests/Runtime/Shadows/ShadowTestScenes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace ShaderDrawing;
using namespace ShadowTestScenes;

namespace
{
// The ground y = 0 between -10 and 10, white where the light reaches it: the shadow
// coordinates are divided by w, which an orthographic map leaves at 1. The vertex stage's body
// sets v_Ground and gl_Position.
std::string GroundShadowProgram(const char* vertexBody)
{
    return std::string(R"(#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
out highp vec2 v_Ground;
void main() { )") + vertexBody + R"( }
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp mat4 velta_WorldToShadow0;
uniform highp sampler2DShadow _ShadowMapTexture;
in highp vec2 v_Ground;
out highp vec4 o_Colour;
void main()
{
    vec4 coord = velta_WorldToShadow0 * vec4(v_Ground.x, 0.0, v_Ground.y, 1.0);
    o_Colour = vec4(vec3(textureProj(_ShadowMapTexture, coord)), 1.0);
}
#endif
)";
}

// Drawn by the test's full-screen quad.
const std::string kReceiverProgram = GroundShadowProgram("v_Ground = in_POSITION0.xy * 10.0; gl_Position = in_POSITION0;");
// Drawn by the collector's quad (positions 0 to 1).
const std::string kCollectorProgram = GroundShadowProgram(
    "vec2 p = in_POSITION0.xy * 2.0 - 1.0; v_Ground = p * 10.0; gl_Position = vec4(p, 0.0, 1.0);");

class ShadowMapPixelTest;
void DrawTestQuad(ShadowMapPixelTest& test);

// Draws every caster as the unit quad placed by the caster's world matrix.
class QuadCasterDrawer final : public ShadowCasterDrawer
{
public:
    QuadCasterDrawer(ShadowMapPixelTest& test, const Shader& shader, std::vector<Matrix4x4f> worlds,
                     std::vector<std::string>& log)
        : m_Test(test), m_Shader(shader), m_Worlds(std::move(worlds)), m_Log(log)
    {
    }

    void DrawShadowCaster(const ShadowMapJobHeader&, const ShadowCasterEntry& caster, int cascade) override
    {
        m_Log.push_back(std::to_string(caster.nodeIndex) + "@" + std::to_string(cascade));
        const ParsedShader* form = m_Shader.GetRuntimeForm();
        ShaderPass& pass = *form->subShaders[form->activeSubShader]->passes[0];
        PassContext context;
        Chromaform::SubProgram* selected[PassState::kStageCount] = {};
        pass.Apply(0, nullptr, context, &m_Shader, 0, selected);
        GetGfxDevice().SetWorldMatrixAndKind(m_Worlds[std::size_t(caster.nodeIndex)], 0);
        DrawTestQuad(m_Test);
    }

private:
    ShadowMapPixelTest& m_Test;
    const Shader& m_Shader;
    std::vector<Matrix4x4f> m_Worlds;
    std::vector<std::string>& m_Log;
};

class ShadowMapPixelTest : public ShaderDrawTest
{
public:
    // The casters draw into the map, whose depth-only or float target cannot be read back.
    void DrawCasterQuad() { DrawQuadWithoutReadback(); }
    static ShadowCameraData TopCameraPublic() { return TopCamera(); }

protected:
    void SetUp() override
    {
        ShaderDrawTest::SetUp();
        if (HasFatalFailure())
            return;
        UseTextures();
        RenderTexture::InitializeClass();
        CreatePlayerTempRenderTexturePool();
    }

    void TearDown() override
    {
        if (m_Device)
        {
            RenderTexture::BindAsRenderTarget(nullptr, 0, -1, 0, 0);
            ReleaseAllTempRenderTextures();
            DestroyTempRenderTexturePool();
            RenderTexture::CleanupClass();
        }
        ShaderDrawTest::TearDown();
    }

    // The quad (x, y in -1..1) laid flat at the height, half as wide as given.
    static Matrix4x4f FlatQuad(float height, float halfWidth)
    {
        Matrix4x4f world;
        world.SetAxesAndPosition(Vector3f(0, height, 0), Vector3f(halfWidth, 0, 0),
                                 Vector3f(0, 0, halfWidth), Vector3f(0, 1, 0));
        return world;
    }

    // The camera above the ground looking straight down over -10..10.
    static ShadowCameraData TopCamera()
    {
        return Camera(Vector3f(0, 10, 0), Vector3f(1, 0, 0), Vector3f(0, 0, -1), 0.0f, 0.3f, 20.0f,
                      10.0f);
    }

    // Depth tested and written, as shadow caster passes are.
    Shader* BuildCasterShader()
    {
        SerializedShader parsed = OnePassShader("Test/Caster", {Variant(kShadowCasterProgram)});
        parsed.m_SubShaders[0].m_Passes[0].m_State.zTest = {static_cast<float>(kFuncLEqual), -1};
        parsed.m_SubShaders[0].m_Passes[0].m_State.zWrite = {1.0f, -1};
        return Build(parsed);
    }

    std::vector<std::uint8_t> ReadScreen()
    {
        std::vector<std::uint8_t> pixels(kWidth * kHeight * 4);
        GL().glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // The ground drawn over the whole screen, shadowed by the map; the screen's pixels (empty
    // when the receiver cannot be drawn).
    std::vector<std::uint8_t> DrawShadowedGround(const ShadowMapRecord& record, const ShadowCullData& cull,
                                                 float strength)
    {
        RenderTexture::BindAsRenderTarget(nullptr, 0, -1, 0, 0);
        m_Device->SetViewportRect({0, 0, kWidth, kHeight});
        ClearIf(true);
        Shader* receiver = Build(OnePassShader("Test/Receiver", {Variant(kReceiverProgram)}));
        PassContext context;
        SetShadowReceiverConstants(record, cull, strength, *m_Device, context);
        const ParsedShader* form = receiver->GetRuntimeForm();
        ShaderPass& pass = *form->subShaders[form->activeSubShader]->passes[0];
        Chromaform::SubProgram* selected[PassState::kStageCount] = {};
        if (pass.Apply(0, nullptr, context, receiver, 0, selected) == -1)
        {
            ADD_FAILURE() << "the receiver pass did not apply";
            return {};
        }
        DrawQuad();
        return ReadScreen();
    }
};

void DrawTestQuad(ShadowMapPixelTest& test)
{
    test.DrawCasterQuad();
}
} // namespace

TEST_F(ShadowMapPixelTest, CasterOverTheGroundShadowsExactlyTheGroundBeneathIt)
{
    SharedLightData* sun = DownwardSun();
    sun->m_Shadows.m_CustomResolution = 256;
    QualitySetting quality;
    quality.shadows = 1;
    quality.shadowCascades = 1;
    quality.shadowDistance = 20.0f;
    ShadowCullData cull;
    PrepareShadowCullData(TopCamera(), quality.shadowProjection, quality.shadowDistance, cull);
    const std::vector<Matrix4x4f> worlds = {FlatQuad(2.0f, 4.0f)};
    const ShadowCasterCandidate candidates[] = {{AABB(Vector3f(0, 2, 0), Vector3f(4, 0.01f, 4)), 0, true}};
    ShadowCasterCullResult casters;
    CullShadowCasters(cull, *sun, candidates, 1, casters);
    ASSERT_EQ(casters.casters.size(), 1u);
    ShadowMapJobHeader* header =
        PrepareShadowMapJob(cull, *sun, casters, candidates, casters.casterBounds, quality,
                            CurrentShadowDeviceLimits());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->width, 256);
    ASSERT_TRUE(header->cascades[0].valid);

    Shader* caster = BuildCasterShader();
    std::vector<std::string> drawn;
    QuadCasterDrawer drawer(*this, *caster, worlds, drawn);
    RenderTexture* map = RenderShadowMap(*header, drawer);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(drawn, std::vector<std::string>{"0@0"});
    EXPECT_EQ(map->GetColorFormat(), kRenderTextureFormatShadowMap);
    EXPECT_EQ(std::string(map->GetName()), "Shadowmap");

    ShadowMapsByLight cache;
    cache.Record(7, MakeShadowMapRecord(*header, map));
    header->Release();
    const ShadowMapRecord* record = cache.Find(7);
    ASSERT_NE(record, nullptr);

    // Pixel centres lie at -9.375 + 1.25 i on both axes: the caster's +-4 covers pixels 5 to 10.
    const std::vector<std::uint8_t> pixels = DrawShadowedGround(*record, cull, sun->m_Shadows.m_Strength);
    ASSERT_FALSE(pixels.empty());
    int shadowed = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const std::uint8_t value = pixels[std::size_t(y * kWidth + x) * 4];
            const bool under = x >= 5 && x <= 10 && y >= 5 && y <= 10;
            EXPECT_EQ(value, under ? 0 : 255) << x << ", " << y;
            shadowed += value == 0;
        }
    EXPECT_EQ(shadowed, 36);

    cache.ReleaseMaps();
    EXPECT_EQ(cache.Find(7), nullptr);
    EXPECT_EQ(GetTempRenderTexturePool()->HandedOutCount(), 0u);
    sun->Release();
}

TEST_F(ShadowMapPixelTest, AMapThatCannotBeMadeLeavesTheLightUnshadowedAndIsReportedOnce)
{
    SharedLightData* sun = DownwardSun();
    ShadowCullData cull;
    PrepareShadowCullData(TopCamera(), kShadowProjectionStableFit, 20.0f, cull);
    ShadowMapJobHeader* header = new ShadowMapJobHeader(*sun, cull);
    // Beyond any device, and not a power of two that could be halved to fit.
    header->width = (1 << 20) + 1;
    header->height = (1 << 20) + 1;
    Shader* caster = BuildCasterShader();
    std::vector<std::string> drawn;
    QuadCasterDrawer drawer(*this, *caster, {}, drawn);
    ScopedLogCapture capture;
    EXPECT_EQ(RenderShadowMap(*header, drawer), nullptr);
    EXPECT_EQ(RenderShadowMap(*header, drawer), nullptr);
    EXPECT_TRUE(drawn.empty());
    int reports = 0;
    for (const auto& entry : capture.Entries())
        reports += entry.message.find("Shadow map render texture could not be created") != std::string::npos;
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(GetTempRenderTexturePool()->HandedOutCount(), 0u);
    header->Release();
    sun->Release();
}

TEST_F(ShadowMapPixelTest, ForwardLoopCollectsANewDirectionalMapIntoAScreenSpaceTexture)
{
    SharedLightData* sun = DownwardSun();
    sun->m_Shadows.m_CustomResolution = 256;
    QualitySetting quality;
    quality.shadows = 1;
    quality.shadowCascades = 1;
    quality.shadowDistance = 20.0f;
    ShadowCullData cull;
    PrepareShadowCullData(TopCamera(), quality.shadowProjection, quality.shadowDistance, cull);
    const ShadowCasterCandidate candidates[] = {{AABB(Vector3f(0, 2, 0), Vector3f(4, 0.01f, 4)), 0, true}};
    SceneShadowJobSource jobs(cull, candidates, 1, quality, CurrentShadowDeviceLimits());
    ActiveLight light;
    light.light = sun;
    light.instanceId = 9;
    light.type = kLightDirectional;

    Material* material = Material::CreateWithShader(Build(OnePassShader("Test/Collector", {Variant(kCollectorProgram)})), 0);
    MaterialShadowCollector collector(*material, cull, kWidth, kHeight);
    ForwardShadowSettings settings;
    settings.worldToCamera.SetIdentity();
    settings.shadowDistance = 20.0f;
    settings.collector = &collector;
    Shader* caster = BuildCasterShader();
    std::vector<std::string> drawn;
    QuadCasterDrawer drawer(*this, *caster, {FlatQuad(2.0f, 4.0f)}, drawn);
    ShadowMapsByLight cache;
    PassContext context;
    {
        ForwardLoopShadows shadows(settings);
        shadows.AddMainLightReceiver(MinMaxAABB(Vector3f(-10, 0, -10), Vector3f(10, 0, 10)));
        ASSERT_EQ(shadows.Prepare(&light, cache, jobs), &light);
        shadows.Render(cache, drawer, context, nullptr, nullptr);
        RenderTexture* screen = shadows.MainRecord().texture;
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(std::string(screen->GetName()), "ScreenSpaceShadows");
        ASSERT_NE(cache.Find(9), nullptr);
        EXPECT_EQ(cache.Find(9)->texture, screen);
        // The map went back to the pool; the screen texture stays out until the cache ends.
        EXPECT_EQ(GetTempRenderTexturePool()->HandedOutCount(), 1u);

        const std::vector<std::uint8_t> pixels = ReadTextureImage(
            m_Device->Api(), FindTextureGLES(screen->GetTexID())->name, GL_TEXTURE_2D, kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                const bool under = x >= 5 && x <= 10 && y >= 5 && y <= 10;
                EXPECT_EQ(pixels[std::size_t(y * kWidth + x) * 4], under ? 0 : 255) << x << ", " << y;
            }
    }
    // A later loop of the same render reuses the stored texture without collecting again.
    {
        ForwardLoopShadows shadows(settings);
        shadows.AddMainLightReceiver(MinMaxAABB(Vector3f(-10, 0, -10), Vector3f(10, 0, 10)));
        ASSERT_EQ(shadows.Prepare(&light, cache, jobs), &light);
        drawn.clear();
        shadows.Render(cache, drawer, context, nullptr, nullptr);
        EXPECT_TRUE(drawn.empty());
        EXPECT_EQ(shadows.MainRecord().texture, cache.Find(9)->texture);
        EXPECT_EQ(GetTempRenderTexturePool()->HandedOutCount(), 1u);
    }
    RenderTexture::BindAsRenderTarget(nullptr, 0, -1, 0, 0);
    cache.ReleaseMaps();
    EXPECT_EQ(GetTempRenderTexturePool()->HandedOutCount(), 0u);
    DeleteObjectAndFree(material);
    sun->Release();
}

TEST_F(ShadowMapPixelTest, SpotLightMapShadowsThePerspectiveProjectionOfTheCaster)
{
    // A spot light 10 above the ground looking down with a 90 degree cone; a caster 4 wide at
    // half its height throws a shadow twice as wide: the same +-4 square as the sun's.
    SharedLightData* spot = MakeLight(kLightSpot, Vector3f(0, 10, 0), Vector3f(1, 0, 0), Vector3f(0, -1, 0));
    spot->m_SpotAngle = 90.0f;
    spot->m_Range = 20.0f;
    spot->m_Shadows.m_CustomResolution = 256;
    spot->Precalc();
    QualitySetting quality;
    quality.shadows = 1;
    quality.shadowCascades = 4;
    quality.shadowDistance = 20.0f;
    ShadowCullData cull;
    PrepareShadowCullData(TopCamera(), quality.shadowProjection, quality.shadowDistance, cull);
    const ShadowCasterCandidate candidates[] = {{AABB(Vector3f(0, 5, 0), Vector3f(2, 0.01f, 2)), 0, true}};
    ShadowCasterCullResult casters;
    CullShadowCasters(cull, *spot, candidates, 1, casters);
    ASSERT_EQ(casters.casters.size(), 1u);
    ShadowMapJobHeader* header = PrepareShadowMapJob(cull, *spot, casters, candidates, casters.casterBounds, quality,
                                                     CurrentShadowDeviceLimits());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->cascadeCount, 1); // cascades are for directional lights only
    ASSERT_TRUE(header->cascades[0].valid);

    Shader* caster = BuildCasterShader();
    std::vector<std::string> drawn;
    QuadCasterDrawer drawer(*this, *caster, {FlatQuad(5.0f, 2.0f)}, drawn);
    RenderTexture* map = RenderShadowMap(*header, drawer);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(drawn, std::vector<std::string>{"0@0"});
    const ShadowMapRecord record = MakeShadowMapRecord(*header, map);
    header->Release();

    const std::vector<std::uint8_t> pixels = DrawShadowedGround(record, cull, spot->m_Shadows.m_Strength);
    ASSERT_FALSE(pixels.empty());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const bool under = x >= 5 && x <= 10 && y >= 5 && y <= 10;
            EXPECT_EQ(pixels[std::size_t(y * kWidth + x) * 4], under ? 0 : 255) << x << ", " << y;
        }
    ReleaseShadowMap(map);
    EXPECT_EQ(GetTempRenderTexturePool()->HandedOutCount(), 0u);
    spot->Release();
}

namespace
{
// Appends a command record: its id on a 4-byte boundary, then the fields as written.
class LightBufferRecorder
{
public:
    explicit LightBufferRecorder(RenderingCommandBuffer& buffer) : m_Stream(buffer.Stream()) {}

    LightBufferRecorder& Begin(std::uint32_t id) { return Pad(4).Put(id); }
    template <class T>
    LightBufferRecorder& Put(const T& value)
    {
        const std::size_t at = m_Stream.size();
        m_Stream.Resize(at + sizeof(T));
        std::memcpy(m_Stream.data() + at, &value, sizeof(T));
        return *this;
    }
    LightBufferRecorder& Pad(std::size_t alignment)
    {
        while (m_Stream.size() % alignment != 0)
            m_Stream.PushBack(0);
        return *this;
    }

private:
    dynamic_array<std::uint8_t>& m_Stream;
};

// Each run of a marker buffer notes its number and the width of the viewport it ran in.
std::vector<std::string> s_MarkerRuns;

void NoteMarkerRun(void* data)
{
    s_MarkerRuns.push_back(std::to_string(reinterpret_cast<std::uintptr_t>(data)) + "@" +
                           std::to_string(GetGfxDevice().GetViewportRect().width));
}

RenderingCommandBuffer* MarkerBuffer(std::uint32_t number)
{
    auto* buffer = new RenderingCommandBuffer("marker");
    GfxNativePluginCallback callback = &NoteMarkerRun;
    LightBufferRecorder(*buffer).Begin(RenderingCommandBuffer::kIssuePluginEvent).Pad(8).Put(callback).Put(number).Pad(8);
    return buffer;
}

void AttachMarker(SharedLightData& light, int event, std::int32_t mask, std::uint32_t number)
{
    RenderingCommandBuffer* buffer = MarkerBuffer(number);
    light.GetLightEvents().Add(event, buffer, mask);
    buffer->Release();
}

// A triangle over the whole target at the nearest depth, drawn by DrawProcedural.
const char* const kNearestTriangleProgram = R"(#version 300 es
#ifdef VERTEX
void main()
{
    gl_Position = vec4(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID >> 1) * 4 - 1), -1.0, 1.0);
}
#endif
#ifdef FRAGMENT
out highp vec4 o_Colour;
void main() { o_Colour = vec4(1.0); }
#endif
)";

// DrawProcedural: +4 matrix, +68 material, +72 pass, +76 topology, +80 vertices, +84 instances,
// +88 block.
void AppendNearestTriangle(RenderingCommandBuffer& buffer, const Material& material)
{
    LightBufferRecorder recorder(buffer);
    recorder.Begin(RenderingCommandBuffer::kDrawProcedural);
    const Matrix4x4f& identity = Matrix4x4f::identity;
    for (int i = 0; i < 16; ++i)
        recorder.Put(identity[i]);
    recorder.Put(material.GetInstanceID()).Put(std::int32_t(-1)).Put(std::int32_t(kPrimitiveTriangles));
    recorder.Put(std::int32_t(3)).Put(std::int32_t(1)).Put(std::int32_t(-1));
}

// The light's job for one caster box seen from the top camera, one cascade at most.
ShadowMapJobHeader* PrepareOneCasterJob(SharedLightData& light, const AABB& casterBox, ShadowCullData& cull)
{
    QualitySetting quality;
    quality.shadows = 1;
    quality.shadowCascades = 1;
    quality.shadowDistance = 20.0f;
    PrepareShadowCullData(ShadowMapPixelTest::TopCameraPublic(), quality.shadowProjection,
                          quality.shadowDistance, cull);
    const ShadowCasterCandidate candidates[] = {{casterBox, 0, true}};
    ShadowCasterCullResult casters;
    CullShadowCasters(cull, light, candidates, 1, casters);
    return PrepareShadowMapJob(cull, light, casters, candidates, casters.casterBounds, quality,
                               CurrentShadowDeviceLimits());
}

ActiveLights ShadowedLights(const SharedLightData& light, std::int32_t shadowCasterIndex)
{
    ActiveLights lights;
    ActiveLight record;
    record.light = &light;
    record.castsShadows = true;
    record.shadowCasterIndex = shadowCasterIndex;
    lights.lights.push_back(record);
    return lights;
}

struct LightEventCase
{
    LightType type;
    Vector3f position;
    std::vector<std::string> runs;
};
} // namespace

// Marker 10 + e runs at event e with every pass; 96 at the first cascade's pass, 97 at the
// second's, 98 at a spot light's pass, 99 at cube face 2's. Passes run in the map's viewport.
TEST_F(ShadowMapPixelTest, LightEventsRunAroundTheMapAndEachOfItsPasses)
{
    const std::vector<std::string> face = {"14@256", "15@256"};
    std::vector<std::string> cube = {"10@256"};
    for (int f = 0; f < 6; ++f)
    {
        cube.push_back("14@256");
        if (f == 2)
            cube.push_back("99@256");
        cube.push_back("15@256");
    }
    cube.push_back("11@256");
    const LightEventCase cases[] = {
        {kLightDirectional, Vector3f(0, 50, 0), {"10@256", "14@256", "96@256", "15@256", "11@256"}},
        {kLightSpot, Vector3f(0, 10, 0), {"10@256", "14@256", "98@256", "15@256", "11@256"}},
        {kLightPoint, Vector3f(0, 10, 0), cube},
    };
    Shader* caster = BuildCasterShader();
    for (const LightEventCase& test : cases)
    {
        SharedLightData* light = MakeLight(test.type, test.position, Vector3f(1, 0, 0), Vector3f(0, -1, 0));
        light->m_SpotAngle = 90.0f;
        light->m_Range = 20.0f;
        light->m_Shadows.m_CustomResolution = 256;
        light->Precalc();
        for (int event : {0, 1, 4, 5})
            AttachMarker(*light, event, kLightEventMaskAll, 10u + std::uint32_t(event));
        AttachMarker(*light, kLightEventBeforeShadowMapPass, CascadeEventMask(0), 96);
        AttachMarker(*light, kLightEventBeforeShadowMapPass, CascadeEventMask(1), 97);
        AttachMarker(*light, kLightEventBeforeShadowMapPass, kLightEventMaskSpot, 98);
        AttachMarker(*light, kLightEventBeforeShadowMapPass, CubeFaceEventMask(2), 99);
        // The screen-space events belong to the collection, not to the map.
        AttachMarker(*light, kLightEventBeforeScreenspaceMask, kLightEventMaskAll, 12);

        ShadowCullData cull;
        ShadowMapJobHeader* header = PrepareOneCasterJob(*light, AABB(Vector3f(0, 5, 0), Vector3f(2, 0.01f, 2)), cull);
        ASSERT_NE(header, nullptr) << test.type;
        std::vector<std::string> drawn;
        QuadCasterDrawer drawer(*this, *caster, {FlatQuad(5.0f, 2.0f)}, drawn);
        m_Device->SetViewportRect({0, 0, kWidth, kHeight});
        s_MarkerRuns.clear();
        ASSERT_EQ(GL().glGetError(), GLenum(GL_NO_ERROR)) << "light type " << test.type;
        ScopedLogCapture capture;
        ReleaseShadowMap(RenderShadowMap(*header, drawer));
        EXPECT_EQ(s_MarkerRuns, test.runs) << "light type " << test.type;
        // Each event checks for GL errors before it runs; the map's making, binding, clearing
        // and drawing leave none.
        EXPECT_FALSE(capture.Contains("OPENGL NATIVE PLUG-IN ERROR")) << "light type " << test.type;
        EXPECT_EQ(GL().glGetError(), GLenum(GL_NO_ERROR)) << "light type " << test.type;
        header->Release();
        light->Release();
    }
    EXPECT_EQ(GetTempRenderTexturePool()->HandedOutCount(), 0u);
}

// A buffer before the sun's pass draws into the map: the whole ground falls in shadow. The
// material it drew with is held until the camera render's end lets the light's buffers go, and
// only a light that got a shadow-caster record is cleaned up.
TEST_F(ShadowMapPixelTest, ABufferAtTheLightsPassDrawsIntoTheMapAndHoldsItsMaterialUntilCleanup)
{
    const bool ownGlobal = PassContext::GetGlobal() == nullptr;
    if (ownGlobal)
        PassContext::CreateGlobal();
    SharedLightData* sun = DownwardSun();
    sun->m_Shadows.m_CustomResolution = 256;
    SerializedShader nearest = OnePassShader("Test/NearestTriangle", {Variant(kNearestTriangleProgram)});
    nearest.m_SubShaders[0].m_Passes[0].m_State.zTest = {static_cast<float>(kFuncAlways), -1};
    nearest.m_SubShaders[0].m_Passes[0].m_State.zWrite = {1.0f, -1};
    nearest.m_SubShaders[0].m_Passes[0].m_State.culling = {static_cast<float>(kCullOff), -1};
    Material* material = Material::CreateWithShader(Build(nearest), 0);
    auto* buffer = new RenderingCommandBuffer("nearest");
    AppendNearestTriangle(*buffer, *material);
    sun->GetLightEvents().Add(kLightEventBeforeShadowMapPass, buffer, kLightEventMaskAll);
    SharedMaterialData* data = material->AcquireSharedData();
    const std::int32_t unheld = data->RefCount();

    ShadowCullData cull;
    ShadowMapJobHeader* header = PrepareOneCasterJob(*sun, AABB(Vector3f(0, 2, 0), Vector3f(4, 0.01f, 4)), cull);
    ASSERT_NE(header, nullptr);
    Shader* caster = BuildCasterShader();
    std::vector<std::string> drawn;
    QuadCasterDrawer drawer(*this, *caster, {FlatQuad(2.0f, 4.0f)}, drawn);
    RenderTexture* map = RenderShadowMap(*header, drawer);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(data->RefCount(), unheld + 1);
    EXPECT_EQ(buffer->RetainedMaterialCount(), 1u);
    const ShadowMapRecord record = MakeShadowMapRecord(*header, map);
    header->Release();

    const std::vector<std::uint8_t> pixels = DrawShadowedGround(record, cull, sun->m_Shadows.m_Strength);
    ASSERT_FALSE(pixels.empty());
    int shadowed = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            shadowed += pixels[std::size_t(y * kWidth + x) * 4] == 0;
    EXPECT_EQ(shadowed, kWidth * kHeight);

    CleanupShadowedLightEvents(ShadowedLights(*sun, -1));
    EXPECT_EQ(data->RefCount(), unheld + 1);
    CleanupShadowedLightEvents(ShadowedLights(*sun, 0));
    EXPECT_EQ(data->RefCount(), unheld);
    EXPECT_EQ(buffer->RetainedMaterialCount(), 0u);

    ReleaseShadowMap(map);
    EXPECT_EQ(GetTempRenderTexturePool()->HandedOutCount(), 0u);
    buffer->Release();
    sun->Release();
    data->Release();
    DeleteObjectAndFree(material);
    if (ownGlobal)
        PassContext::DestroyGlobal();
}
