#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "tests/Runtime/Shaders/ShaderDrawFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

using namespace ShaderDrawing;

namespace
{
using Pixel = std::array<int, 4>;

// Both stages in one text; the fragment stage writes the named colour uniform.
std::string UniformColourProgram(const char* uniform)
{
    return std::string("#version 300 es\n#ifdef VERTEX\nin vec4 in_POSITION0;\n"
                       "void main() { gl_Position = in_POSITION0; }\n#endif\n"
                       "#ifdef FRAGMENT\nout highp vec4 o_Colour;\nuniform highp vec4 ") +
           uniform + ";\nvoid main() { o_Colour = " + uniform + "; }\n#endif\n";
}

SerializedProperty ColourProperty(const char* name, float r, float g, float b, float a)
{
    SerializedProperty property;
    property.m_Name = name;
    property.m_Type = 0;
    property.m_DefValue[0] = r;
    property.m_DefValue[1] = g;
    property.m_DefValue[2] = b;
    property.m_DefValue[3] = a;
    return property;
}

SerializedProperty TextureProperty(const char* name)
{
    SerializedProperty property;
    property.m_Name = name;
    property.m_Type = 4;
    property.m_DefTexture.m_DefaultName = "white";
    property.m_DefTexture.m_TexDim = 2;
    return property;
}

SerializedProperty FloatProperty(const char* name, float value)
{
    SerializedProperty property;
    property.m_Name = name;
    property.m_Type = 2;
    property.m_DefValue[0] = value;
    return property;
}
} // namespace

class MaterialDrawTest : public ShaderDrawTest
{
protected:
    void TearDown() override
    {
        for (Material* material : m_Materials)
            DeleteObjectAndFree(material);
        m_Materials.clear();
        ShaderDrawTest::TearDown();
    }

    Material* MakeMaterial(Shader* shader)
    {
        m_Materials.push_back(Material::CreateWithShader(shader, 0));
        return m_Materials.back();
    }

    // A shader whose one pass draws the "_Color" property, white by default.
    Shader* ColourShader()
    {
        SerializedShader parsed =
            OnePassShader("Custom/Colour", {Variant(UniformColourProgram("_Color"))});
        parsed.m_Props.push_back(ColourProperty("_Color", 1, 1, 1, 1));
        return Build(parsed);
    }

    Pixel DrawMaterial(Material& material, bool clear = true)
    {
        ClearIf(clear);
        EXPECT_NE(material.SetPass(0, m_Context, 0, 0), -1);
        return DrawQuad();
    }

    PassContext m_Context;
    std::vector<Material*> m_Materials;
};

TEST_F(MaterialDrawTest, ColourPropertyReachesTheProgramAndFollowsChanges)
{
    Material* material = MakeMaterial(ColourShader());
    EXPECT_EQ(DrawMaterial(*material), (Pixel{255, 255, 255, 255}));
    material->SetColor(PropertyIdForName("_Color"), Vector4f(0, 1, 0, 1));
    EXPECT_EQ(DrawMaterial(*material), (Pixel{0, 255, 0, 255}));
    // The same values again, drawn from the streams kept with the live data.
    EXPECT_EQ(DrawMaterial(*material), (Pixel{0, 255, 0, 255}));
    material->SetColor(PropertyIdForName("_Color"), Vector4f(1, 0, 0, 1));
    EXPECT_EQ(DrawMaterial(*material), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(material->GetSavedProperties().m_Colors.at(PropertyIdForName("_Color")).r, 1.0f);
}

TEST_F(MaterialDrawTest, TwoMaterialsOfOneShaderDrawTheirOwnColours)
{
    Shader* shader = ColourShader();
    Material* blue = MakeMaterial(shader);
    Material* yellow = MakeMaterial(shader);
    blue->SetColor(PropertyIdForName("_Color"), Vector4f(0, 0, 1, 1));
    yellow->SetColor(PropertyIdForName("_Color"), Vector4f(1, 1, 0, 1));
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_EQ(DrawMaterial(*blue), (Pixel{0, 0, 255, 255}));
        EXPECT_EQ(DrawMaterial(*yellow), (Pixel{255, 255, 0, 255}));
    }
}

TEST_F(MaterialDrawTest, GlobalValueChangesReachAMaterialDrawnAgain)
{
    Material* material =
        MakeMaterial(Build(OnePassShader("Custom/Global", {Variant(UniformColourProgram("_Tint"))})));
    m_Context.properties->SetVectorValue(PropertyIdForName("_Tint"), Vector4f(0, 1, 1, 1));
    EXPECT_EQ(DrawMaterial(*material), (Pixel{0, 255, 255, 255}));
    m_Context.properties->SetVectorValue(PropertyIdForName("_Tint"), Vector4f(1, 0, 1, 1));
    EXPECT_EQ(DrawMaterial(*material), (Pixel{255, 0, 255, 255}));
    // A material value of the same name hides the global one.
    material->SetColor(PropertyIdForName("_Tint"), Vector4f(0, 0, 0, 1));
    EXPECT_EQ(DrawMaterial(*material), (Pixel{0, 0, 0, 255}));
}

TEST_F(MaterialDrawTest, MaterialKeywordPicksItsVariantOnlyWhileItsPassIsApplied)
{
    ShaderKeywordRegistry::Initialize();
    ShaderKeywordSet blue;
    blue.Enable(ShaderKeyword::Create("MATERIAL_TEST_BLUE"));
    Material* material = MakeMaterial(Build(OnePassShader(
        "Custom/MaterialVariants", {Variant(SolidColourProgram("1.0, 0.0, 0.0, 1.0")),
                                    Variant(SolidColourProgram("0.0, 0.0, 1.0, 1.0"), blue)})));
    EXPECT_EQ(DrawMaterial(*material), (Pixel{255, 0, 0, 255}));
    material->EnableKeyword("MATERIAL_TEST_BLUE");
    EXPECT_EQ(DrawMaterial(*material), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(m_Context.keywords, ShaderKeywordSet());
    material->DisableKeyword("MATERIAL_TEST_BLUE");
    EXPECT_EQ(DrawMaterial(*material), (Pixel{255, 0, 0, 255}));
}

TEST_F(MaterialDrawTest, BlendAndDepthStateFollowMaterialProperties)
{
    SerializedShader parsed =
        OnePassShader("Custom/MaterialBlend", {Variant(UniformColourProgram("_Color"))});
    parsed.m_Props = {ColourProperty("_Color", 0, 1, 0, 0.5f),
                      FloatProperty("_DstBlend", static_cast<float>(kBlendZero)),
                      FloatProperty("_ZTest", static_cast<float>(kFuncAlways))};
    SerializedPass& pass = parsed.m_SubShaders[0].m_Passes[0];
    pass.m_State.rtBlend[0].srcBlend = {static_cast<float>(kBlendSrcAlpha), -1};
    pass.m_State.rtBlend[0].destBlend = {0.0f, PropertyIdForName("_DstBlend")};
    pass.m_State.zTest = {0.0f, PropertyIdForName("_ZTest")};
    pass.m_State.zWrite = {1.0f, -1};
    Material* material = MakeMaterial(Build(parsed));
    const float red[4] = {1, 0, 0, 1};

    ClearIf(true, red);
    EXPECT_EQ(DrawMaterial(*material, false), (Pixel{0, 128, 0, 128}));
    material->SetFloat(PropertyIdForName("_DstBlend"), static_cast<float>(kBlendOneMinusSrcAlpha));
    ClearIf(true, red);
    const Pixel mixed = DrawMaterial(*material, false);
    EXPECT_NEAR(mixed[0], 128, 1);
    EXPECT_NEAR(mixed[1], 128, 1);

    // With "Less", a second quad at the same depth leaves the first in place.
    material->SetFloat(PropertyIdForName("_ZTest"), static_cast<float>(kFuncLess));
    material->SetFloat(PropertyIdForName("_DstBlend"), static_cast<float>(kBlendZero));
    ClearIf(true, red);
    DrawMaterial(*material, false);
    material->SetColor(PropertyIdForName("_Color"), Vector4f(0, 0, 1, 1));
    EXPECT_EQ(DrawMaterial(*material, false), (Pixel{0, 128, 0, 128}));
}

TEST_F(MaterialDrawTest, MaterialWithoutAShaderDrawsTheErrorColour)
{
    InstallErrorShader();
    Material* material = MakeMaterial(nullptr);
    EXPECT_EQ(material->GetShader(), g_ErrorShader);
    EXPECT_EQ(DrawMaterial(*material), (Pixel{255, 0, 255, 255}));
}

TEST_F(MaterialDrawTest, SharedDataAppliesTheValuesItWasAcquiredWith)
{
    Material* material = MakeMaterial(ColourShader());
    material->SetColor(PropertyIdForName("_Color"), Vector4f(0, 1, 0, 1));
    SharedMaterialData* acquired = material->AcquireSharedData();
    material->SetColor(PropertyIdForName("_Color"), Vector4f(1, 0, 0, 1));
    const ParsedShader* form = material->GetShader()->GetRuntimeForm();
    ShaderPass& pass = *form->subShaders[0]->passes[0];
    Chromaform::SubProgram* selected[PassState::kStageCount] = {};
    ClearIf(true);
    EXPECT_NE(Material::ApplyPassWithSharedData(*acquired, m_Context, material->GetShader(), pass, 0,
                                                0, selected),
              -1);
    EXPECT_NE(selected[1], nullptr);
    EXPECT_EQ(DrawQuad(), (Pixel{0, 255, 0, 255}));
    acquired->Release();
    EXPECT_EQ(DrawMaterial(*material), (Pixel{255, 0, 0, 255}));
}

TEST_F(MaterialDrawTest, MatrixPropertyTakesItsWholeRecordInTheStream)
{
    const char* const program = "#version 300 es\n#ifdef VERTEX\nin vec4 in_POSITION0;\n"
                                "void main() { gl_Position = in_POSITION0; }\n#endif\n"
                                "#ifdef FRAGMENT\nuniform highp mat4 _Turn;\n"
                                "uniform highp vec4 _Color;\nout highp vec4 o_Colour;\n"
                                "void main() { o_Colour = _Turn * _Color; }\n#endif\n";
    SerializedShader parsed = OnePassShader("Custom/Matrix", {Variant(program)});
    parsed.m_Props.push_back(ColourProperty("_Color", 1, 0, 0, 1));
    Material* material = MakeMaterial(Build(parsed));
    // Red becomes green; the colour after the matrix in the stream must still arrive.
    Matrix4x4f turn;
    turn.SetIdentity();
    turn(0, 0) = 0;
    turn(1, 1) = 0;
    turn(1, 0) = 1;
    turn(0, 1) = 1;
    material->SetMatrix(PropertyIdForName("_Turn"), turn);
    EXPECT_EQ(DrawMaterial(*material), (Pixel{0, 255, 0, 255}));
    material->SetColor(PropertyIdForName("_Color"), Vector4f(0, 1, 0, 1));
    EXPECT_EQ(DrawMaterial(*material), (Pixel{255, 0, 0, 255}));
}

// The built-in matrices and the material's values reach this program only through its
// uniform blocks: one matrix as a converter vector array, one as a matrix.
const char* const kBlockProgram = R"(#version 300 es
#ifdef VERTEX
layout(std140) uniform VeltaPerDraw
{
    vec4 hlslcc_mtx4x4velta_ObjectToWorld[4];
    mat4 velta_MatrixVP;
};
in vec4 in_POSITION0;
void main()
{
    vec4 world = hlslcc_mtx4x4velta_ObjectToWorld[0] * in_POSITION0.x
               + hlslcc_mtx4x4velta_ObjectToWorld[1] * in_POSITION0.y
               + hlslcc_mtx4x4velta_ObjectToWorld[2] * in_POSITION0.z
               + hlslcc_mtx4x4velta_ObjectToWorld[3] * in_POSITION0.w;
    gl_Position = velta_MatrixVP * world;
}
#endif
#ifdef FRAGMENT
layout(std140) uniform PerMaterial
{
    highp float _Gain;
    highp vec4 _Color;
};
out highp vec4 o_Colour;
void main() { o_Colour = _Color * _Gain; }
#endif
)";

TEST_F(MaterialDrawTest, BlockMembersReachTheProgramThroughTheDevicesConstantBuffers)
{
    SerializedShader parsed = OnePassShader("Custom/Blocks", {Variant(kBlockProgram)});
    parsed.m_Props.push_back(ColourProperty("_Color", 1, 1, 1, 1));
    parsed.m_Props.push_back(FloatProperty("_Gain", 1));
    Shader* shader = Build(parsed);
    Material* green = MakeMaterial(shader);
    Material* blue = MakeMaterial(shader);
    green->SetColor(PropertyIdForName("_Color"), Vector4f(0, 1, 0, 1));
    blue->SetColor(PropertyIdForName("_Color"), Vector4f(0, 0, 1, 1));
    m_Device->StoreProjectionMatrix(Matrix4x4f::identity);
    m_Device->StoreViewMatrix(Matrix4x4f::identity);
    m_Device->UpdateDerivedMatrices();
    EXPECT_EQ(DrawMaterial(*green), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(DrawMaterial(*blue), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(DrawMaterial(*green), (Pixel{0, 255, 0, 255}));
    green->SetFloat(PropertyIdForName("_Gain"), 0.0f);
    EXPECT_EQ(DrawMaterial(*green), (Pixel{0, 0, 0, 0}));
    // The world matrix moves the quad off the centre, then back.
    Matrix4x4f aside;
    aside.SetTranslate(Vector3f(3, 0, 0));
    m_Device->StoreWorldMatrix(aside);
    const float magenta[4] = {1, 0, 1, 1};
    ClearIf(true, magenta);
    EXPECT_NE(blue->SetPass(0, m_Context, 0, 0), -1);
    EXPECT_EQ(DrawQuad(), (Pixel{255, 0, 255, 255}));
    m_Device->StoreWorldMatrix(Matrix4x4f::identity);
    EXPECT_EQ(DrawQuad(), (Pixel{0, 0, 255, 255}));
}

// Materials whose programs sample textures: the material's own, global ones and defaults.
class TexturedMaterialDrawTest : public MaterialDrawTest
{
protected:
    void SetUp() override
    {
        MaterialDrawTest::SetUp();
        if (!HasFatalFailure())
            UseTextures();
    }

    Shader* SamplingShader(const std::vector<std::string>& samplers, const std::string& expression)
    {
        SerializedShader parsed =
            OnePassShader("Custom/Textured", {Variant(SamplingProgram(samplers, expression))});
        for (const std::string& sampler : samplers)
            parsed.m_Props.push_back(TextureProperty(sampler.c_str()));
        return Build(parsed);
    }

};

TEST_F(TexturedMaterialDrawTest, MaterialTextureIsSampledAndFollowsChanges)
{
    Material* material = MakeMaterial(SamplingShader({"_MainTex"}, "texture(_MainTex, uv)"));
    // Unassigned, the property samples its white default.
    EXPECT_EQ(DrawMaterial(*material), (Pixel{255, 255, 255, 255}));
    material->SetTexture(PropertyIdForName("_MainTex"), SolidTexture(0, 255, 0));
    EXPECT_EQ(DrawMaterial(*material), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(DrawMaterial(*material), (Pixel{0, 255, 0, 255}));
    Texture2D* encoded = SolidTexture(0, 0, 255);
    encoded->SetUsageMode(2);
    material->SetTexture(PropertyIdForName("_MainTex"), encoded);
    EXPECT_EQ(DrawMaterial(*material), (Pixel{0, 0, 255, 255}));

    // The companions follow the texture: texel size and size, and its HDR decode values.
    const auto companion = [&](const char* name)
    {
        int count = 0;
        const std::uint8_t* bytes = material->GetSharedData()->sheet.FindValue(
            PropertyIdForName(name), ShaderPropertySheet::kSectionVectors, &count);
        Vector4f value;
        if (bytes != nullptr)
            std::memcpy(&value, bytes, sizeof value);
        return value;
    };
    EXPECT_EQ(companion("_MainTex_TexelSize"), Vector4f(0.5f, 0.5f, 2, 2));
    EXPECT_EQ(companion("_MainTex_HDR"), Vector4f(5, 1, 0, 1));
    EXPECT_EQ(companion("_MainTex_ST"), Vector4f(1, 1, 0, 0));
    material->SetTexture(PropertyIdForName("_MainTex"), nullptr);
    EXPECT_EQ(companion("_MainTex_TexelSize"), Vector4f(1, 1, 1, 1));
    EXPECT_EQ(DrawMaterial(*material), (Pixel{255, 255, 255, 255}));
}

TEST_F(TexturedMaterialDrawTest, MaterialsOfOneShaderSampleTheirOwnTexturesInTurn)
{
    Shader* shader = SamplingShader({"_MainTex"}, "texture(_MainTex, uv)");
    Material* red = MakeMaterial(shader);
    Material* blue = MakeMaterial(shader);
    red->SetTexture(PropertyIdForName("_MainTex"), SolidTexture(255, 0, 0));
    blue->SetTexture(PropertyIdForName("_MainTex"), SolidTexture(0, 0, 255));
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_EQ(DrawMaterial(*red), (Pixel{255, 0, 0, 255}));
        EXPECT_EQ(DrawMaterial(*blue), (Pixel{0, 0, 255, 255}));
    }
}

TEST_F(TexturedMaterialDrawTest, EachSamplerReadsItsOwnUnit)
{
    Material* material = MakeMaterial(SamplingShader(
        {"_MainTex", "_DetailTex"},
        "vec4(texture(_MainTex, uv).r, texture(_DetailTex, uv).g, 0.0, 1.0)"));
    material->SetTexture(PropertyIdForName("_MainTex"), SolidTexture(255, 0, 0));
    material->SetTexture(PropertyIdForName("_DetailTex"), SolidTexture(0, 255, 0));
    EXPECT_EQ(DrawMaterial(*material), (Pixel{255, 255, 0, 255}));
}

TEST_F(TexturedMaterialDrawTest, GlobalTextureIsSampledUnlessTheMaterialHasItsOwn)
{
    // No property declares it: the material's sheet never holds it.
    Material* material = MakeMaterial(Build(OnePassShader(
        "Custom/GlobalTexture",
        {Variant(SamplingProgram({"_GlobalTex"}, "texture(_GlobalTex, uv)"))})));
    const std::int32_t id = PropertyIdForName("_GlobalTex");
    m_Context.properties->SetTextureValue(id, EnvironmentOf(*SolidTexture(255, 0, 255)));
    EXPECT_EQ(DrawMaterial(*material), (Pixel{255, 0, 255, 255}));
    m_Context.properties->SetTextureValue(id, EnvironmentOf(*SolidTexture(0, 255, 255)));
    EXPECT_EQ(DrawMaterial(*material), (Pixel{0, 255, 255, 255}));

    Material* own = MakeMaterial(SamplingShader({"_GlobalTex"}, "texture(_GlobalTex, uv)"));
    own->SetTexture(id, SolidTexture(255, 255, 0));
    EXPECT_EQ(DrawMaterial(*own), (Pixel{255, 255, 0, 255}));
}

// A material as loaded: its saved slot names the texture and its scale and offset, and the
// live sheet is built from the saved set.
TEST_F(TexturedMaterialDrawTest, SavedTextureSlotReachesTheDraw)
{
    Material* material = MakeMaterial(SamplingShader({"_MainTex"}, "texture(_MainTex, uv)"));
    const std::int32_t id = PropertyIdForName("_MainTex");
    EXPECT_EQ(material->GetTextureScaleOffset(id), Vector4f(1, 1, 0, 0));
    VeltaTexEnv& slot = material->GetSavedProperties().GetOrAddTexEnv(id);
    slot.m_Texture = SolidTexture(255, 255, 0)->GetInstanceID();
    slot.m_Scale = Vector2f(2, 3);
    material->ClearPropertySheet();
    EXPECT_EQ(DrawMaterial(*material), (Pixel{255, 255, 0, 255}));
    EXPECT_EQ(material->GetTextureScaleOffset(id), Vector4f(2, 3, 0, 0));

    Material* copy = Material::CreateCopy(*material, 0);
    m_Materials.push_back(copy);
    EXPECT_EQ(DrawMaterial(*copy), (Pixel{255, 255, 0, 255}));
}
