#include "Runtime/Camera/Culling/ActiveLight.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GI/SharedLightData.h"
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
// The vertex stage of the squares' programs, placed by the object and view matrices, and the
// start of the fragment stage.
const char* const kPlacedSquareStages = R"(#version 300 es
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
// the harmonics' constant and linear bands of red light at a normal facing the camera.
std::string BaseProgram(bool vertexLights)
{
    return std::string(kPlacedSquareStages) + R"(uniform highp vec4 velta_LightColor0;
uniform highp vec4 velta_SHAr;
out vec4 o_Colour;
void main()
{
    o_Colour = vec4()" +
           (vertexLights ? "velta_LightColor0.r" : "0.0") +
           ", dot(velta_SHAr, vec4(0.0, 0.0, -1.0, 1.0)), 0.0, 1.0);\n}\n#endif\n";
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
};

// Two squares at z = 10, one on each side of the view, on layers 0 and 1, that may batch
// together; the quality level sets the pixel light count.
class ForwardVertexLightTest : public ForwardLitPixelTest
{
protected:
    void SetUp() override
    {
        ForwardLitPixelTest::SetUp();
        if (HasFatalFailure())
            return;
        ShaderKeywordSet vertexLit;
        vertexLit.Enable(ShaderKeyword::Create("VERTEXLIGHT_ON"));
        SerializedShader base = OnePassShader(
            "Test/VertexLitBase", {Variant(BaseProgram(false)), Variant(BaseProgram(true), vertexLit)});
        base.m_SubShaders[0].m_Passes[0].m_State.m_Tags.tags[ShaderTagNameToId("LightMode")] =
            ShaderTagNameToId("ForwardBase");
        m_Material = Material::CreateWithShader(Build(base), 0);
        for (std::uint32_t layer : {0u, 1u})
        {
            QueuedRenderNode& node =
                AddSquareNode(m_Material, Vector3f(layer == 0 ? -5.0f : 5.0f, 0, 10), 4.0f);
            node.block.lightmapIndex = 0xFFFF;
            node.layer = layer;
            node.batchDraw = &DrawSquares;
        }
    }

    void TearDown() override
    {
        if (m_Device)
        {
            m_Nodes.Clear();
            DeleteObjectAndFree(m_Material);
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

    // The centre pixels of the two squares, ordered by their red.
    std::vector<Pixel> Render()
    {
        const std::vector<std::uint8_t> texels = RenderOpaque(0);
        std::vector<Pixel> centres;
        for (int x : {kWidth / 4, 3 * kWidth / 4})
        {
            const std::size_t at = std::size_t((kHeight / 2) * kWidth + x) * 4;
            centres.push_back({texels[at], texels[at + 1]});
        }
        std::sort(centres.begin(), centres.end(),
                  [](const Pixel& a, const Pixel& b) { return a.red < b.red; });
        return centres;
    }

    Material* m_Material = nullptr;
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
    return std::string(kPlacedSquareStages) + R"(uniform highp vec4 _LightColor0;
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
} // namespace
