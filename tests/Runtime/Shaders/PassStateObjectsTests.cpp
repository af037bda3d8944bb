#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxStateDescriptions.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

namespace
{
// State objects made on the null device, which keeps the descriptions they came from.
class PassStateObjectsTest : public ::testing::Test
{
protected:
    void SetUp() override { SetGfxDevice(&m_Device); }
    void TearDown() override { SetGfxDevice(nullptr); }

    GfxDeviceNull m_Device;
};

ShaderStencilFace Face(float comparison, float pass)
{
    ShaderStencilFace face;
    face.comparison = {comparison, -1};
    face.pass = {pass, -1};
    return face;
}
} // namespace

TEST_F(PassStateObjectsTest, StencilFacesFollowTheCullModeWhenBothFacesAreGiven)
{
    struct Case
    {
        float cull;
        bool bothFaces;
        std::uint8_t frontPass, backPass;
    };
    // stencilOp passes with 2, stencilOpFront with 3, stencilOpBack with 4.
    const Case cases[] = {{0, true, 2, 2}, {1, true, 3, 2}, {2, true, 2, 4}, {2, false, 3, 4}};
    for (const Case& c : cases)
    {
        PassState state;
        state.culling = {c.cull, -1};
        if (c.bothFaces)
            state.stencilOp = Face(3, 2);
        state.stencilOpFront = Face(3, 3);
        state.stencilOpBack = Face(3, 4);
        const StateObjectSet set = state.MakeStateObjects(nullptr, nullptr);
        ASSERT_NE(set.stencil, nullptr);
        const GfxStencilState& stencil = set.stencil->sourceState;
        EXPECT_EQ(stencil.stencilEnable, 1) << c.cull;
        EXPECT_EQ(stencil.front.pass, c.frontPass) << c.cull << c.bothFaces;
        EXPECT_EQ(stencil.back.pass, c.backPass) << c.cull << c.bothFaces;
    }
}

TEST_F(PassStateObjectsTest, PropertyValuesComeFromTheMaterialThenTheGlobalsElseZero)
{
    const std::int32_t zTest = PropertyIdForName("_StateZTest");
    const std::int32_t src = PropertyIdForName("_StateSrcBlend");
    const std::int32_t absent = PropertyIdForName("_StateNowhere");
    ShaderPropertySheet* material = new ShaderPropertySheet(kMemShader);
    ShaderPropertySheet* global = new ShaderPropertySheet(kMemShader);
    material->SetFloatValue(zTest, 3.0f);
    global->SetFloatValue(zTest, 7.0f);
    global->SetFloatValue(src, 42.0f);
    PassState state;
    state.zTest = {0.0f, zTest};
    state.blend[0][PassState::kSrcFactor] = {0.0f, src};
    state.blend[0][PassState::kDestFactor] = {0.0f, absent};
    const StateObjectSet set = state.MakeStateObjects(material, global);
    EXPECT_EQ(set.depth->sourceState.depthFunc, 3);
    EXPECT_EQ(set.blend->sourceState.renderTargets[0].srcBlend, 10)
        << "clamped to the factor range";
    EXPECT_EQ(set.blend->sourceState.renderTargets[0].dstBlend, 0);
    EXPECT_EQ(set.stencil->sourceState.stencilEnable, 0);
    material->Release();
    global->Release();
}
