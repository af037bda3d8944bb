#include "tests/Runtime/GfxDevice/opengles/GlesDeviceFixture.h"

#include <gtest/gtest.h>

namespace
{
class GlesRenderStateTest : public GlesDeviceTest
{
protected:
    bool IsEnabled(GLenum capability) { return GL().glIsEnabled(capability) == GL_TRUE; }
    void GetMask(GLboolean mask[4])
    {
        static auto getBooleans =
            reinterpret_cast<PFNGLGETBOOLEANVPROC>(LookupGLFunction("glGetBooleanv"));
        getBooleans(GL_COLOR_WRITEMASK, mask);
    }
    float GetFloat(GLenum name)
    {
        static auto getFloat = reinterpret_cast<PFNGLGETFLOATVPROC>(LookupGLFunction("glGetFloatv"));
        GLfloat value = 0;
        getFloat(name, &value);
        return value;
    }
};
} // namespace

TEST_F(GlesRenderStateTest, TheSameDescriptionGivesTheSameObject)
{
    GfxBlendState blend;
    blend.renderTargets[0].srcBlend = kBlendSrcAlpha;
    EXPECT_EQ(m_Device->MakeBlendStateObject(blend), m_Device->MakeBlendStateObject(blend));
    GfxBlendState other = blend;
    other.renderTargets[3].dstBlend = kBlendOne;
    EXPECT_NE(m_Device->MakeBlendStateObject(blend), m_Device->MakeBlendStateObject(other));
    GfxDepthState depth;
    EXPECT_EQ(m_Device->MakeDepthStateObject(depth), m_Device->MakeDepthStateObject(depth));
    GfxStencilState stencil;
    EXPECT_EQ(m_Device->MakeStencilStateObject(stencil), m_Device->MakeStencilStateObject(stencil));
    GfxRasterState raster;
    EXPECT_EQ(m_Device->MakeRasterStateObject(raster), m_Device->MakeRasterStateObject(raster));
}

TEST_F(GlesRenderStateTest, BlendingAppliesFactorsAndMasks)
{
    GfxBlendState alpha;
    alpha.renderTargets[0].srcBlend = kBlendSrcAlpha;
    alpha.renderTargets[0].dstBlend = kBlendOneMinusSrcAlpha;
    alpha.renderTargets[0].writeMask = kColorWriteR | kColorWriteA;
    m_Device->BindBlendStateObject(m_Device->MakeBlendStateObject(alpha));
    EXPECT_TRUE(IsEnabled(GL_BLEND));
    EXPECT_EQ(GetInteger(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(GetInteger(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    GLboolean mask[4] = {};
    GetMask(mask);
    EXPECT_EQ(mask[0], GL_TRUE);
    EXPECT_EQ(mask[1], GL_FALSE);
    EXPECT_EQ(mask[2], GL_FALSE);
    EXPECT_EQ(mask[3], GL_TRUE);

    m_Device->BindBlendStateObject(m_Device->MakeBlendStateObject(GfxBlendState()));
    EXPECT_FALSE(IsEnabled(GL_BLEND));
    GetMask(mask);
    EXPECT_EQ(mask[1], GL_TRUE);
}

TEST_F(GlesRenderStateTest, AZeroMaskOnTheFirstTargetBindsTheNoColourState)
{
    GfxBlendState blend;
    blend.renderTargets[0].writeMask = 0;
    blend.renderTargets[1].srcBlend = kBlendSrcAlpha;
    m_Device->BindBlendStateObject(m_Device->MakeBlendStateObject(blend));
    EXPECT_EQ(m_Device->State().blendState, m_Device->State().noColorWriteBlendState);
    EXPECT_FALSE(IsEnabled(GL_BLEND));
    GLboolean mask[4] = {};
    GetMask(mask);
    EXPECT_EQ(mask[0], GL_FALSE);
}

TEST_F(GlesRenderStateTest, DepthAndStencilStatesReachGL)
{
    GfxDepthState depth;
    depth.depthWrite = 1;
    depth.depthFunc = kFuncLess;
    m_Device->BindDepthStateObject(m_Device->MakeDepthStateObject(depth));
    EXPECT_EQ(GetInteger(GL_DEPTH_FUNC), GL_LESS);
    EXPECT_EQ(GetInteger(GL_DEPTH_WRITEMASK), GL_TRUE);

    GfxStencilState stencil;
    stencil.stencilEnable = 1;
    stencil.readMask = 0x0f;
    stencil.front.func = kFuncEqual;
    stencil.front.pass = kStencilOpReplace;
    stencil.back.fail = kStencilOpZero;
    m_Device->BindStencilStateObject(m_Device->MakeStencilStateObject(stencil), 5);
    EXPECT_TRUE(IsEnabled(GL_STENCIL_TEST));
    EXPECT_EQ(GetInteger(GL_STENCIL_FUNC), GL_EQUAL);
    EXPECT_EQ(GetInteger(GL_STENCIL_REF), 5);
    EXPECT_EQ(GetInteger(GL_STENCIL_VALUE_MASK), 0x0f);
    EXPECT_EQ(GetInteger(GL_STENCIL_PASS_DEPTH_PASS), GL_REPLACE);
    EXPECT_EQ(GetInteger(GL_STENCIL_BACK_FAIL), GL_ZERO);
    m_Device->BindStencilStateObject(m_Device->MakeStencilStateObject(stencil), 7);
    EXPECT_EQ(GetInteger(GL_STENCIL_REF), 7);
}

TEST_F(GlesRenderStateTest, GlobalDepthBiasAddsToTheStateBias)
{
    m_Device->SetGlobalDepthOffset(1.5f, 0.5f);
    GfxRasterState raster;
    raster.depthBias = 2;
    raster.slopeScaledDepthBias = 1.0f;
    m_Device->BindRasterStateObject(m_Device->MakeRasterStateObject(raster));
    EXPECT_FLOAT_EQ(GetFloat(GL_POLYGON_OFFSET_UNITS), 3.0f);
    EXPECT_FLOAT_EQ(GetFloat(GL_POLYGON_OFFSET_FACTOR), 1.5f);
    EXPECT_TRUE(IsEnabled(GL_POLYGON_OFFSET_FILL));
}

TEST_F(GlesRenderStateTest, CullOverrideHoldsUntilTheNextRasterState)
{
    const DeviceRasterState* back = m_Device->MakeRasterStateObject(GfxRasterState());
    m_Device->BindRasterStateObject(back);
    EXPECT_TRUE(IsEnabled(GL_CULL_FACE));
    m_Device->OverrideCullMode(kCullOff);
    EXPECT_FALSE(IsEnabled(GL_CULL_FACE));
    m_Device->OverrideCullMode(-1);
    EXPECT_FALSE(IsEnabled(GL_CULL_FACE));
    GfxRasterState front;
    front.cullMode = kCullFront;
    m_Device->BindRasterStateObject(m_Device->MakeRasterStateObject(front));
    EXPECT_TRUE(IsEnabled(GL_CULL_FACE));
    EXPECT_EQ(GetInteger(GL_CULL_FACE_MODE), GL_FRONT);
}

TEST_F(GlesRenderStateTest, ScissorAndViewportAreKeptAndApplied)
{
    m_Device->SetScissorRectOn({1, 2, 3, 4});
    EXPECT_TRUE(m_Device->IsScissorOn());
    EXPECT_TRUE(IsEnabled(GL_SCISSOR_TEST));
    GLint box[4] = {};
    GL().glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[2], 3);
    EXPECT_EQ(m_Device->GetScissorRect(), (RectInt{1, 2, 3, 4}));
    m_Device->SetScissorOff();
    m_Device->SetScissorOff();
    EXPECT_FALSE(IsEnabled(GL_SCISSOR_TEST));
    m_Device->SetViewportRect({0, 0, 8, 8});
    GL().glGetIntegerv(GL_VIEWPORT, box);
    EXPECT_EQ(box[3], 8);
    EXPECT_EQ(m_Device->GetViewportRect(), (RectInt{0, 0, 8, 8}));
}

TEST_F(GlesRenderStateTest, ClearForcesWritesAndFillsTheTarget)
{
    GfxBlendState noColor;
    noColor.renderTargets[0].writeMask = kColorWriteR;
    m_Device->BindBlendStateObject(m_Device->MakeBlendStateObject(noColor));
    const float colour[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    m_Device->ClearTarget(kGfxClearAll, colour, 1.0f, 0);
    std::uint8_t pixel[4] = {};
    GL().glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(GetInteger(GL_DEPTH_WRITEMASK), GL_TRUE);
    EXPECT_EQ(GetInteger(GL_STENCIL_WRITEMASK), 255);
}
