#include "Runtime/Camera/Culling/ActiveLight.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/GI/SharedLightData.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Shaders/Material.h"
#include "tests/Runtime/Camera/ForwardLitPixelFixture.h"
#include "tests/Runtime/Shaders/ShaderDrawFixture.h"
#include "tests/Runtime/Shadows/ShadowTestScenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace ShaderDrawing;

namespace
{
// The squares' vertex stage, then the start of a fragment stage.
const char* const kSquareProgramStart = R"(#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
uniform highp mat4 velta_ObjectToWorld;
uniform highp mat4 velta_MatrixVP;
void main() { gl_Position = velta_MatrixVP * (velta_ObjectToWorld * in_POSITION0); }
#endif
#ifdef FRAGMENT
precision highp float;
)";

// A forward base pass: red is the first vertex light's red (none without vertex lights), green
// the harmonics' constant and linear bands of red light at a normal facing the camera, blue the
// main light's red.
std::string BaseProgram(bool vertexLights)
{
    return std::string(kSquareProgramStart) + R"(
uniform highp vec4 velta_LightColor0;
uniform highp vec4 velta_SHAr;
uniform highp vec4 _LightColor0;
out vec4 o_Colour;
void main()
{
    o_Colour = vec4()" +
           (vertexLights ? "velta_LightColor0.r" : "0.0") +
           ", dot(velta_SHAr, vec4(0.0, 0.0, -1.0, 1.0)), _LightColor0.r, 1.0);\n}\n#endif\n";
}

// Dynamic batches of the squares: each drawn in turn by its own callback.
void DrawSquares(const RenderNodeQueue& queue, const std::uint32_t* nodes, int count,
                 std::uint32_t mask, int subMesh)
{
    for (int i = 0; i < count; ++i)
        queue.GetNode(nodes[i]).draw(queue, nodes[i], mask, subMesh);
}

struct Pixel
{
    int red;
    int green;
    int blue;

    bool operator<(const Pixel& other) const
    {
        return red != other.red ? red < other.red : blue < other.blue;
    }
};

// Two squares at z = 10, one on each side of the view, on layers 0 and 1, that may batch
// together; the quality level sets the pixel light count.
class ForwardVertexLightTest : public ForwardLitPixelTest
{
protected:
    void RegisterExtraClasses() override
    {
        ForwardLitPixelTest::RegisterExtraClasses();
        RegisterRenderSettingsClass();
    }

    void SetUp() override
    {
        ForwardLitPixelTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Material = Material::CreateWithShader(Build(MakeShader()), 0);
        for (std::uint32_t layer : {0u, 1u})
        {
            QueuedRenderNode& node =
                AddSquareNode(m_Material, Vector3f(layer == 0 ? -5.0f : 5.0f, 0, 10), 4.0f);
            node.block.lightmapIndex = 0xFFFF;
            node.layer = layer;
            node.batchDraw = &DrawSquares;
        }
    }

    virtual SerializedShader MakeShader()
    {
        ShaderKeywordSet vertexLit;
        vertexLit.Enable(ShaderKeyword::Create("VERTEXLIGHT_ON"));
        SerializedShader base = OnePassShader(
            "Test/VertexLitBase", {Variant(BaseProgram(false)), Variant(BaseProgram(true), vertexLit)});
        base.m_SubShaders[0].m_Passes[0].m_State.m_Tags.tags[ShaderTagNameToId("LightMode")] =
            ShaderTagNameToId("ForwardBase");
        return base;
    }

    void TearDown() override
    {
        if (m_Device)
        {
            m_Nodes.Clear();
            DeleteObjectAndFree(m_Material);
            if (m_Settings != nullptr)
            {
                SetManagerInSlot(kRenderSettingsSlot, nullptr);
                DeleteObjectAndFree(m_Settings);
            }
            for (SharedLightData* light : m_Lights)
                light->Release();
        }
        ForwardLitPixelTest::TearDown();
    }

    // A light of the red and render mode lighting the layers of the mask; point lights stand in
    // front of the squares, directional ones shine along `direction`.
    void AddLight(ActiveLight::Type type, float red, int renderMode, std::uint32_t mask,
                  const Vector3f& direction = Vector3f(0, 0, 1))
    {
        const Vector3f position(0, 0, 5);
        SharedLightData* data = ShadowTestScenes::MakeLight(
            type == ActiveLight::kPoint ? kLightPoint : kLightDirectional, position,
            Vector3f(1, 0, 0), direction);
        data->m_FinalColor[0] = red;
        data->m_FinalColor[1] = data->m_FinalColor[2] = 0.0f;
        m_Lights.push_back(data);
        ActiveLight light;
        light.light = data;
        light.instanceId = int(m_Lights.size());
        light.type = type;
        light.position = position;
        light.range = 50.0f;
        light.boundingSphere = Sphere(position, 50.0f);
        light.renderMode = renderMode;
        light.cullingMask = mask;
        light.importanceBase = 1.0f;
        m_Culling.lights.lights.push_back(light);
        m_Culling.lights.groupCounts[type == ActiveLight::kPoint ? 2 : 0] += 1;
    }

    // The render's main light: the first light, added before any other.
    void AddMainLight(float red, std::uint32_t mask)
    {
        AddLight(ActiveLight::kDirectional, red, ActiveLight::kAuto, mask);
        m_Culling.lights.hasMainLight = true;
    }

    // Scene render settings with a flat ambient light of the red.
    void UseAmbientRed(float red)
    {
        m_Settings = static_cast<RenderSettings*>(
            ProduceObject(RenderSettings::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Settings->m_AmbientMode = RenderSettings::kAmbientCustom;
        m_Settings->m_AmbientProbe.AddAmbient(Vector3f(red, 0, 0));
        m_Settings->UpdateAmbientProbe();
        SetManagerInSlot(kRenderSettingsSlot, m_Settings);
    }

    // The centre pixels of the two squares, ordered by their red, then their blue.
    std::vector<Pixel> Render()
    {
        const std::vector<std::uint8_t> texels = RenderOpaque(0);
        std::vector<Pixel> centres;
        for (int x : {kWidth / 4, 3 * kWidth / 4})
        {
            const std::size_t at = std::size_t((kHeight / 2) * kWidth + x) * 4;
            centres.push_back({texels[at], texels[at + 1], texels[at + 2]});
        }
        std::sort(centres.begin(), centres.end());
        return centres;
    }

    Material* m_Material = nullptr;
    RenderSettings* m_Settings = nullptr;
    std::vector<SharedLightData*> m_Lights;
};

// Lights past the pixel light count, and lights forced to per-vertex, light the base pass as
// vertex lights; two squares lit by different lights each get their own, never the other's.
TEST_F(ForwardVertexLightTest, EachSquaresBasePassShadesItsOwnVertexLights)
{
    struct Case
    {
        const char* name;
        int pixelLightCount;
        int renderMode;
        int expectedRed[2];
    };
    const Case cases[] = {
        {"past the pixel light count", 0, ActiveLight::kAuto, {64, 191}},
        {"forced to per-vertex", 4, ActiveLight::kForceVertex, {64, 191}},
        {"per-pixel lights are not vertex lights", 1, ActiveLight::kAuto, {0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Culling.lights.Clear();
        Level().pixelLightCount = c.pixelLightCount;
        AddLight(ActiveLight::kPoint, 0.25f, c.renderMode, 1u << 0);
        AddLight(ActiveLight::kPoint, 0.75f, c.renderMode, 1u << 1);
        const std::vector<Pixel> centres = Render();
        EXPECT_NEAR(centres[0].red, c.expectedRed[0], 2);
        EXPECT_NEAR(centres[1].red, c.expectedRed[1], 2);
    }
}

// A directional light that is neither the main light nor per-pixel reaches the base pass
// through the harmonics: bright on squares it shines on from the camera's side, dark from
// behind.
TEST_F(ForwardVertexLightTest, ADirectionalVertexLightShadesThroughTheHarmonics)
{
    Level().pixelLightCount = 0;
    AddMainLight(0.0f, ~0u);
    AddLight(ActiveLight::kDirectional, 1.0f, ActiveLight::kAuto, 1u << 0, Vector3f(0, 0, 1));
    AddLight(ActiveLight::kDirectional, 1.0f, ActiveLight::kAuto, 1u << 1, Vector3f(0, 0, -1));
    const std::vector<Pixel> centres = Render();
    const int front = std::max(centres[0].green, centres[1].green);
    const int back = std::min(centres[0].green, centres[1].green);
    EXPECT_GT(front, 60);
    EXPECT_LT(back, 5);
    EXPECT_EQ(centres[0].red, 0);
}

// A square's program whose fragment stage writes `colour`, which may read the pass's light:
// its colour and its position (w 0 when directional).
std::string LightReadingProgram(const std::string& colour)
{
    return std::string(kSquareProgramStart) + R"(uniform highp vec4 _LightColor0;
uniform highp vec4 _WorldSpaceLightPos0;
out vec4 o_Colour;
void main() { o_Colour = vec4()" +
           colour + "); }\n#endif\n";
}

SerializedPass PassOfLightMode(const SerializedShader& shader, const char* lightMode)
{
    SerializedPass pass = shader.m_SubShaders[0].m_Passes[0];
    pass.m_State.m_Tags.tags[ShaderTagNameToId("LightMode")] = ShaderTagNameToId(lightMode);
    return pass;
}

// The left square's material has a forward add pass, drawn before the right square, whose
// base pass shows the light it is given.
class ForwardBaseAfterAddPassTest : public ForwardVertexLightTest
{
protected:
    void TearDown() override
    {
        if (m_Device)
        {
            m_Nodes.Clear();
            for (Material* material : m_Materials)
                DeleteObjectAndFree(material);
        }
        ForwardVertexLightTest::TearDown();
    }

    void GiveEntryShader(std::size_t entry, const SerializedShader& shader)
    {
        m_Materials.push_back(Material::CreateWithShader(Build(shader), 0));
        QueuedRenderNode& node = m_Nodes.GetNode(m_Queue[entry].nodeIndex);
        node.materials[0].data->Release();
        node.materials[0].data = m_Materials.back()->AcquireSharedData();
        m_Queue[entry].shader = m_Materials.back()->GetShader();
    }

    // The left square: black from its base pass plus each add light's colour.
    void LitByAddLightsOnTheLeft()
    {
        SerializedShader lit =
            OnePassShader("Test/BlackBase", {Variant(LightReadingProgram("0.0, 0.0, 0.0, 1.0"))});
        SerializedPass add = PassOfLightMode(
            OnePassShader("Add", {Variant(LightReadingProgram("_LightColor0.rgb, 1.0"))}),
            "ForwardAdd");
        add.m_State.rtBlend[0].srcBlend = {float(kBlendOne), -1};
        add.m_State.rtBlend[0].destBlend = {float(kBlendOne), -1};
        lit.m_SubShaders[0].m_Passes = {PassOfLightMode(lit, "ForwardBase"), add};
        GiveEntryShader(0, lit);
    }

    // The right square's base pass: red and green of its light's colour; blue 1 when the
    // directional keyword is on and the light is directional.
    void ShowsItsBaseLightOnTheRight()
    {
        ShaderKeywordSet directional;
        directional.Enable(ShaderKeyword::Create("DIRECTIONAL"));
        SerializedShader shows = OnePassShader(
            "Test/ShowsBaseLight",
            {Variant(LightReadingProgram("_LightColor0.rg, 0.0, 1.0")),
             Variant(LightReadingProgram("_LightColor0.rg, 1.0 - _WorldSpaceLightPos0.w, 1.0"),
                     directional)});
        shows.m_SubShaders[0].m_Passes[0] = PassOfLightMode(shows, "ForwardBase");
        GiveEntryShader(1, shows);
    }

    // The centre pixel, RGB, of the left or right square.
    static std::vector<int> CentreOf(const std::vector<std::uint8_t>& texels, bool left)
    {
        const std::size_t at =
            std::size_t((kHeight / 2) * kWidth + (left ? kWidth / 4 : 3 * kWidth / 4)) * 4;
        return {texels[at], texels[at + 1], texels[at + 2]};
    }

    std::vector<Material*> m_Materials;
};

// A forward add pass sets its own light in the main light's constants and keywords; a base
// pass drawn after it still sees the main light. The left square's queue comes first; its add
// light (three quarters red, a quarter green) lights it alone, the main light (a quarter red,
// three quarters green) is directional.
TEST_F(ForwardBaseAfterAddPassTest, ABasePassAfterAnAddPassSeesTheMainLight)
{
    LitByAddLightsOnTheLeft();
    ShowsItsBaseLightOnTheRight();
    m_Queue[0].renderQueue = 2000;
    m_Queue[1].renderQueue = 2001;
    Level().pixelLightCount = 1;
    AddLight(ActiveLight::kDirectional, 0.25f, ActiveLight::kAuto, ~0u);
    m_Lights.back()->m_FinalColor[1] = 0.75f;
    m_Culling.lights.hasMainLight = true;
    AddLight(ActiveLight::kPoint, 0.75f, ActiveLight::kAuto, 1u << 0);
    m_Lights.back()->m_FinalColor[1] = 0.25f;

    const std::vector<std::uint8_t> texels = RenderOpaque(0);
    const std::vector<int> added = CentreOf(texels, true);
    EXPECT_NEAR(added[0], 191, 2);
    EXPECT_NEAR(added[1], 64, 2);
    const std::vector<int> base = CentreOf(texels, false);
    EXPECT_NEAR(base[0], 64, 2);
    EXPECT_NEAR(base[1], 191, 2);
    EXPECT_EQ(base[2], 255);
}

// Each square's base pass shades with its own main light: the render's main light where it
// lights the square's layer, else the square's brightest directional light that may be one.
TEST_F(ForwardVertexLightTest, EachSquareShadesWithItsOwnMainLight)
{
    struct Case
    {
        const char* name;
        int otherRenderMode;
        int expectedBlue[2];
        int expectedGreen[2];
    };
    const Case cases[] = {
        {"the layer's own directional light", ActiveLight::kAuto, {64, 191}, {0, 0}},
        {"not one forced to per-vertex", ActiveLight::kForceVertex, {0, 64}, {100, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Culling.lights.Clear();
        Level().pixelLightCount = 0;
        AddMainLight(0.25f, 1u << 0);
        AddLight(ActiveLight::kDirectional, 0.75f, c.otherRenderMode, 1u << 1, Vector3f(0, 0, 1));
        const std::vector<Pixel> centres = Render();
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_NEAR(centres[i].blue, c.expectedBlue[i], 2) << i;
            if (c.expectedGreen[i] == 0)
            {
                EXPECT_LT(centres[i].green, 3) << i;
            }
            else
            {
                EXPECT_GT(centres[i].green, c.expectedGreen[i]) << i;
            }
        }
    }
}

// The harmonics start from the scene's ambient light: alone on the square no other light
// reaches, with a light folded in on the other.
TEST_F(ForwardVertexLightTest, TheHarmonicsCarryTheAmbientLight)
{
    UseAmbientRed(0.5f);
    Level().pixelLightCount = 0;
    AddMainLight(0.0f, ~0u);
    AddLight(ActiveLight::kDirectional, 0.25f, ActiveLight::kAuto, 1u << 1, Vector3f(0, 0, 1));
    Vector4f constants[SphericalHarmonicsL2::kShaderConstantCount];
    m_Settings->GetDerivedAmbientProbe().GetShaderConstants(constants);
    const float ambient = 255.0f * (constants[0].w - constants[0].z);
    ASSERT_GT(ambient, 100.0f);
    const std::vector<Pixel> centres = Render();
    const int unlit = std::min(centres[0].green, centres[1].green);
    const int lit = std::max(centres[0].green, centres[1].green);
    EXPECT_NEAR(unlit, ambient, 3);
    EXPECT_GT(lit, ambient + 20);
}

// The automatic light that fills the pixel light count keeps only its fade in its add pass;
// the base pass gets the rest of it as its first vertex light. The lights have importances 1
// (the main light), 0.8 and 0.67: the fade is (0.8 - 0.67) / (1 - 0.67), 0.4.
TEST_F(ForwardVertexLightTest, TheFadedPixelLightsRestLightsTheBasePass)
{
    Level().pixelLightCount = 1;
    AddMainLight(0.0f, ~0u);
    AddLight(ActiveLight::kPoint, 0.75f, ActiveLight::kAuto, 1u << 0);
    m_Culling.lights.lights.back().importanceBase = 1.2f;
    AddLight(ActiveLight::kPoint, 0.25f, ActiveLight::kAuto, 1u << 0);
    const std::vector<Pixel> centres = Render();
    EXPECT_EQ(centres[0].red, 0);
    EXPECT_NEAR(centres[1].red, 0.75f * 0.6f * 255.0f, 3);
}

// A vertex-lit pass ("Vertex"): red is its first light's red, green its light count in
// eighths, blue the first light's position w (1 for a point light).
class ForwardVertexLitPassTest : public ForwardVertexLightTest
{
protected:
    SerializedShader MakeShader() override
    {
        const std::string program = std::string(kSquareProgramStart) + R"(
uniform highp vec4 velta_LightColor0;
uniform highp vec4 velta_LightPosition0;
uniform highp vec4 velta_VertexLightParams;
out vec4 o_Colour;
void main()
{
    o_Colour = vec4(velta_LightColor0.r, velta_VertexLightParams.x / 8.0, velta_LightPosition0.w, 1.0);
}
#endif
)";
        SerializedShader shader = OnePassShader("Test/VertexLitPass", {Variant(program)});
        shader.m_SubShaders[0].m_Passes[0].m_State.m_Tags.tags[ShaderTagNameToId("LightMode")] =
            ShaderTagNameToId("Vertex");
        return shader;
    }
};

// A vertex-lit render lights each square's vertex-lit pass with the square's own lights, the
// directional and point lights alike, all per vertex.
TEST_F(ForwardVertexLitPassTest, EachSquaresVertexLitPassGetsItsOwnLights)
{
    m_Culling.renderingPath = kRenderingPathVertexLit;
    AddLight(ActiveLight::kPoint, 0.25f, ActiveLight::kAuto, 1u << 0);
    AddLight(ActiveLight::kPoint, 0.75f, ActiveLight::kForcePixel, 1u << 1);
    AddLight(ActiveLight::kDirectional, 0.5f, ActiveLight::kAuto, 1u << 1);
    const std::vector<Pixel> centres = Render();
    EXPECT_NEAR(centres[0].red, 64, 2);
    EXPECT_NEAR(centres[0].green, 32, 2);
    EXPECT_NEAR(centres[1].red, 191, 2);
    EXPECT_NEAR(centres[1].green, 64, 2);
    for (const Pixel& centre : centres)
        EXPECT_EQ(centre.blue, 255);
}
} // namespace
