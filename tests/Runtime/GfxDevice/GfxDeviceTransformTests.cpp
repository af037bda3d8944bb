#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxTransformState.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

namespace
{
Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, y, z));
    return m;
}

Matrix4x4f Perspective()
{
    Matrix4x4f m;
    m.SetPerspective(60.0f, 1.5f, 0.3f, 1000.0f);
    return m;
}

class GfxDeviceTransformTest : public testing::Test
{
protected:
    void SetUp() override { GetGraphicsCaps() = GraphicsCaps(); }
    void TearDown() override { GetGraphicsCaps() = GraphicsCaps(); }

    GfxDeviceNull m_Device;
};

TEST_F(GfxDeviceTransformTest, WorldViewIsViewTimesWorldRecomputedAfterEitherChanges)
{
    const Matrix4x4f view = Translation(0, 0, -10);
    m_Device.StoreViewMatrix(view);
    const Matrix4x4f world = Translation(1, 2, 3);
    m_Device.StoreWorldMatrix(world);
    EXPECT_EQ(m_Device.GetWorldViewMatrix(), view * world);

    const Matrix4x4f secondWorld = Translation(-4, 0, 1);
    m_Device.StoreWorldMatrix(secondWorld);
    EXPECT_EQ(m_Device.GetWorldViewMatrix(), view * secondWorld);
}

TEST_F(GfxDeviceTransformTest, StoringTheViewResetsTheWorldToIdentity)
{
    m_Device.StoreWorldMatrix(Translation(1, 2, 3));
    const Matrix4x4f view = Translation(5, 0, 0);
    m_Device.StoreViewMatrix(view);
    EXPECT_EQ(m_Device.FetchWorldMatrix(), Matrix4x4f::identity);
    EXPECT_EQ(m_Device.GetWorldViewMatrix(), view);
}

TEST_F(GfxDeviceTransformTest, ViewStoresItsInverseAndTheViewProjection)
{
    m_Device.StoreProjectionMatrix(Perspective());
    const Matrix4x4f view = Translation(3, -2, 7);
    m_Device.StoreViewMatrix(view);
    const BuiltinShaderParamValues& values = m_Device.GetBuiltinParamValues();
    EXPECT_EQ(values.GetMatrixParam(kShaderMatView), view);
    EXPECT_TRUE(values.GetMatrixParam(kShaderMatInvView)
                    .CompareApproximately(Translation(-3, 2, -7), 1e-6f));
    EXPECT_EQ(values.GetMatrixParam(kShaderMatViewProj),
              m_Device.FetchDeviceProjectionMatrix() * view);
    EXPECT_EQ(m_Device.GetMatrixChangeFlags(), 3u);
}

TEST_F(GfxDeviceTransformTest, ProjectionKeepsTheGivenMatrixAndAGpuAdjustedCopy)
{
    const Matrix4x4f projection = Perspective();
    m_Device.StoreProjectionMatrix(projection);
    EXPECT_EQ(m_Device.FetchProjectionMatrix(), projection);
    Matrix4x4f expected = projection;
    for (int c = 0; c < 4; ++c)
        expected(2, c) = projection(2, c) * 0.5f + projection(3, c) * 0.5f;
    EXPECT_EQ(m_Device.FetchDeviceProjectionMatrix(), expected);
    EXPECT_EQ(m_Device.GetMatrixChangeFlags(), 2u);
}

TEST_F(GfxDeviceTransformTest, AdjustProjectionFollowsTheClipConventions)
{
    const Matrix4x4f projection = Perspective();
    struct Case
    {
        bool glStyle;
        bool flipY;
        bool reverseZ;
    };
    const Case cases[] = {
        {true, true, false}, {false, false, false}, {false, true, false}, {false, false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.glStyle << c.flipY << c.reverseZ);
        GetGraphicsCaps().usesReversedZBuffer = c.reverseZ;
        Matrix4x4f m = projection;
        m_Device.AdjustProjectionForGpu(m, c.glStyle, c.flipY);
        if (c.glStyle)
        {
            EXPECT_EQ(m, projection);
            continue;
        }
        const float k = c.reverseZ ? -0.5f : 0.5f;
        for (int col = 0; col < 4; ++col)
        {
            EXPECT_EQ(m(1, col), c.flipY ? -projection(1, col) : projection(1, col));
            EXPECT_EQ(m(2, col), projection(2, col) * k + projection(3, col) * 0.5f);
        }
    }
}

TEST_F(GfxDeviceTransformTest, ProjectionFlipNegatesTheSecondRowOnceAndSetsTheSign)
{
    m_Device.StoreProjectionMatrix(Perspective());
    const Matrix4x4f before = m_Device.FetchDeviceProjectionMatrix();
    m_Device.ClearMatrixChangeFlags(3);
    m_Device.SetProjectionFlip(true);
    m_Device.SetProjectionFlip(true);
    const Matrix4x4f& after = m_Device.FetchDeviceProjectionMatrix();
    EXPECT_EQ(after(1, 1), -before(1, 1));
    EXPECT_EQ(after(1, 3), -before(1, 3));
    EXPECT_EQ(after(0, 0), before(0, 0));
    EXPECT_EQ(m_Device.GetBuiltinParamValues().GetVectorParam(kShaderVecProjectionParams).x, -1.0f);
    EXPECT_EQ(m_Device.GetMatrixChangeFlags(), 2u);
    m_Device.SetProjectionFlip(false);
    EXPECT_EQ(m_Device.FetchDeviceProjectionMatrix(), before);
    EXPECT_EQ(m_Device.GetBuiltinParamValues().GetVectorParam(kShaderVecProjectionParams).x, 1.0f);
}

TEST_F(GfxDeviceTransformTest, MatrixKindBitTwoTurnsMirroredWindingOnAndOff)
{
    m_Device.SetWorldMatrixAndKind(Translation(1, 0, 0), 4);
    EXPECT_TRUE(m_Device.IsMirroredWinding());
    EXPECT_EQ(m_Device.FetchWorldMatrix(), Translation(1, 0, 0));
    m_Device.SetWorldMatrixAndKind(Translation(2, 0, 0), 3);
    EXPECT_FALSE(m_Device.IsMirroredWinding());
}

TEST_F(GfxDeviceTransformTest, StereoValuesGoToTheirBuiltinVectors)
{
    m_Device.StoreStereoViewport(Vector2f(0.5f, 1.0f), Vector2f(0.25f, 0.0f));
    const Vector4f& scaleOffset =
        m_Device.GetBuiltinParamValues().GetVectorParam(kShaderVecStereoScaleOffset);
    EXPECT_EQ(scaleOffset.x, 0.5f);
    EXPECT_EQ(scaleOffset.z, 0.25f);
    m_Device.SetStereoEyeIndex(1);
    EXPECT_EQ(m_Device.GetBuiltinParamValues().GetVectorParam(kShaderVecStereoEyeIndex).x, 1.0f);
    m_Device.SetStereoEyeIndex(0);
    EXPECT_EQ(m_Device.GetBuiltinParamValues().GetVectorParam(kShaderVecStereoEyeIndex).x, 0.0f);
}

TEST_F(GfxDeviceTransformTest, ADeviceRestoredFromAnotherHasItsWholeTransformState)
{
    GfxDeviceNull source;
    source.StoreProjectionMatrix(Perspective());
    source.StoreViewMatrix(Translation(1, 2, 3));
    source.StoreWorldMatrix(Translation(4, 5, 6));
    source.SetProjectionFlip(true);
    source.SetGlobalDepthOffset(-1.0f, -2.5f);
    source.SetActiveTargetIndices(3, 2, 1);
    source.GetBuiltinParamValues().SetVectorParam(kShaderVecTime, Vector4f(1, 2, 3, 4));

    m_Device.CopyTransformStateFrom(source);
    EXPECT_EQ(m_Device.FetchWorldMatrix(), source.FetchWorldMatrix());
    EXPECT_EQ(m_Device.FetchViewMatrix(), source.FetchViewMatrix());
    EXPECT_EQ(m_Device.FetchProjectionMatrix(), source.FetchProjectionMatrix());
    EXPECT_EQ(m_Device.FetchDeviceProjectionMatrix(), source.FetchDeviceProjectionMatrix());
    EXPECT_EQ(m_Device.GetWorldViewMatrix(), source.GetWorldViewMatrix());
    EXPECT_TRUE(m_Device.IsProjectionFlipped());
    EXPECT_EQ(m_Device.GetBuiltinParamValues().GetVectorParam(kShaderVecTime).w, 4.0f);
    float bias = 0;
    float slope = 0;
    m_Device.GetGlobalDepthOffset(bias, slope);
    EXPECT_EQ(bias, -1.0f);
    EXPECT_EQ(slope, -2.5f);
    EXPECT_EQ(m_Device.GetActiveMipLevel(), 3);
    EXPECT_EQ(m_Device.GetActiveCubeFace(), 2);
    EXPECT_EQ(m_Device.GetActiveDepthSlice(), 1);
}

TEST_F(GfxDeviceTransformTest, SavedStateRestoresAfterNestedChanges)
{
    m_Device.StoreViewMatrix(Translation(0, 0, -5));
    GfxTransformState saved;
    m_Device.SaveTransformState(saved);
    m_Device.StoreViewMatrix(Translation(9, 9, 9));
    m_Device.SetGlobalDepthOffset(3.0f, 4.0f);
    m_Device.RestoreTransformState(saved);
    EXPECT_EQ(m_Device.FetchViewMatrix(), Translation(0, 0, -5));
    float bias = 1;
    float slope = 1;
    m_Device.GetGlobalDepthOffset(bias, slope);
    EXPECT_EQ(bias, 0.0f);
    EXPECT_EQ(slope, 0.0f);
}

TEST(BuiltinShaderParamValues, ResetGivesTheDocumentedInitialValues)
{
    BuiltinShaderParamValues values;
    values.SetVectorParam(kShaderVecTime, Vector4f(1, 1, 1, 1));
    values.Reset();
    EXPECT_EQ(values.GetVectorParam(kShaderVecTime).x, 0.0f);
    for (int light = 0; light < 8; ++light)
        EXPECT_EQ(values.GetVectorParam(kShaderVecLightPosition0 + light).x, 1.0f);
    const Vector4f& stereo = values.GetVectorParam(kShaderVecStereoScaleOffset);
    EXPECT_EQ(stereo.x, 1.0f);
    EXPECT_EQ(stereo.y, 1.0f);
    EXPECT_EQ(stereo.z, 0.0f);
    const TextureEnvironment& texEnv = values.GetTexEnvParam(kShaderTexEnvWhite);
    EXPECT_EQ(texEnv.textureID, 0u);
    EXPECT_EQ(texEnv.word2, 1u);
    EXPECT_EQ(texEnv.word4, -1);
    EXPECT_FALSE(texEnv.Accepts(kTexDimAny));
}

TEST(TextureEnvironment, AcceptsItsDimensionOrAnyOnceItHasATexture)
{
    TextureEnvironment texEnv;
    texEnv.textureID = 12;
    texEnv.dimension = kTexDimCube;
    EXPECT_TRUE(texEnv.Accepts(kTexDimCube));
    EXPECT_TRUE(texEnv.Accepts(kTexDimAny));
    EXPECT_FALSE(texEnv.Accepts(kTexDim2D));
}

TEST(FlipRectY, FlipsAndClampsToTheTarget)
{
    struct Case
    {
        RectInt rect;
        int height;
        RectInt expected;
    };
    const Case cases[] = {
        {{0, 0, 100, 20}, 100, {0, 80, 100, 20}},
        {{5, 10, 10, 30}, 100, {5, 60, 10, 30}},
        // Reaching past the top: the part inside the target stays.
        {{0, 90, 10, 20}, 100, {0, 0, 10, 10}},
        {{0, 120, 10, 10}, 100, {0, 0, 10, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rect.y << "+" << c.rect.height);
        EXPECT_EQ(FlipRectY(c.rect, c.height), c.expected);
    }
}
} // namespace
