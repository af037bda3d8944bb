#include "tests/Runtime/Shaders/ShaderDrawFixture.h"

#include <gtest/gtest.h>

#include <array>

using namespace ShaderDrawing;

TEST_F(ShaderDrawTest, BuiltShaderDrawsItsColour)
{
    Shader* shader =
        Build(OnePassShader("Custom/Green", {Variant(SolidColourProgram("0.0, 1.0, 0.0, 1.0"))}));
    ASSERT_TRUE(Shader::IsSupported(shader));
    EXPECT_EQ(DrawWith(*shader), (std::array<int, 4>{0, 255, 0, 255}));
}

TEST_F(ShaderDrawTest, KeywordsPickTheirVariant)
{
    ShaderKeywordRegistry::Initialize();
    ShaderKeywordSet fancy;
    fancy.Enable(ShaderKeyword::Create("PIXEL_TEST_BLUE"));
    Shader* shader = Build(OnePassShader(
        "Custom/Variants", {Variant(SolidColourProgram("1.0, 0.0, 0.0, 1.0")),
                            Variant(SolidColourProgram("0.0, 0.0, 1.0, 1.0"), fancy)}));
    EXPECT_EQ(DrawWith(*shader), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(DrawWith(*shader, fancy), (std::array<int, 4>{0, 0, 255, 255}));
}

TEST_F(ShaderDrawTest, ShaderTheDeviceCannotRunDrawsTheErrorColour)
{
    InstallErrorShader();
    ScopedLogCapture quiet;
    Shader* broken =
        Build(OnePassShader("Custom/Broken", {Variant("#version 300 es\nnot glsl\n")}));
    EXPECT_FALSE(Shader::IsSupported(broken));
    EXPECT_EQ(DrawWith(*broken), (std::array<int, 4>{255, 0, 255, 255}));
}

TEST_F(ShaderDrawTest, BlendStateFromAMaterialPropertyMixesWithTheTarget)
{
    // Source alpha blending whose destination factor a material property supplies.
    SerializedShader parsed =
        OnePassShader("Custom/Transparent", {Variant(SolidColourProgram("0.0, 1.0, 0.0, 0.5"))});
    SerializedShaderRTBlendState& blend = parsed.m_SubShaders[0].m_Passes[0].m_State.rtBlend[0];
    blend.srcBlend = {static_cast<float>(kBlendSrcAlpha), -1};
    blend.destBlend = {0.0f, PropertyIdForName("_DstBlend")};
    Shader* shader = Build(parsed);
    ShaderPropertySheet* material = new ShaderPropertySheet(kMemShader);
    material->SetFloatValue(PropertyIdForName("_DstBlend"),
                            static_cast<float>(kBlendOneMinusSrcAlpha));
    const float grey[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    m_Device->ClearTarget(kGfxClearAll, grey, 1.0f, 0);
    const std::array<int, 4> pixel = DrawWith(*shader, {}, material, false);
    material->Release();
    EXPECT_NEAR(pixel[0], 128, 1);
    EXPECT_NEAR(pixel[1], 128, 1);
    EXPECT_EQ(pixel[2], 0);
}

TEST_F(ShaderDrawTest, DepthTestKeepsTheNearerQuad)
{
    // The second quad lies at the same depth: with "Less" it must not replace the first.
    SerializedShader first =
        OnePassShader("Custom/DepthA", {Variant(SolidColourProgram("1.0, 1.0, 0.0, 1.0"))});
    SerializedShader second =
        OnePassShader("Custom/DepthB", {Variant(SolidColourProgram("0.0, 0.0, 1.0, 1.0"))});
    for (SerializedShader* parsed : {&first, &second})
    {
        parsed->m_SubShaders[0].m_Passes[0].m_State.zTest = {static_cast<float>(kFuncLess), -1};
        parsed->m_SubShaders[0].m_Passes[0].m_State.zWrite = {1.0f, -1};
    }
    Shader* a = Build(first);
    Shader* b = Build(second);
    DrawWith(*a);
    EXPECT_EQ(DrawWith(*b, {}, nullptr, false), (std::array<int, 4>{255, 255, 0, 255}));
}
