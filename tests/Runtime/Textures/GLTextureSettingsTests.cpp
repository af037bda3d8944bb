#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Textures/GLTextureSettings.h"
#include "tests/Runtime/Textures/TextureTestFixture.h"

#include <gtest/gtest.h>

namespace
{
class SamplerSettingsTest : public TextureClassTest
{
protected:
    void TearDown() override
    {
        SetAnisoLimits(1, 16);
        TextureClassTest::TearDown();
    }

    GfxSamplerSettings Applied(const GLTextureSettings& settings, int dimension = kTexDim2D,
                               bool npot = false)
    {
        m_Device.samplers.clear();
        settings.Apply(m_Device, 7, dimension, false, 0, 2, npot);
        EXPECT_EQ(m_Device.samplers.size(), 1u);
        return m_Device.samplers.empty() ? GfxSamplerSettings() : m_Device.samplers[0].settings;
    }
};
} // namespace

TEST_F(SamplerSettingsTest, AnisotropyFollowsTheFilterAndTheUserLimits)
{
    struct Case
    {
        int filter, level, minLimit, maxLimit, expected;
    };
    const Case cases[] = {
        {0, 9, 1, 16, 1},   // point filtering never samples anisotropically
        {1, 0, 4, 16, 1},   // level 0 means none, whatever the lower limit
        {1, 2, 4, 16, 4},   // raised to the lower limit
        {2, 30, 1, 16, 16}, // cut to the upper limit
        {1, 4, 0, 20, 4},   // out-of-range limits are still used
        {1, 30, 0, 20, 20},
    };
    ScopedLogCapture capture;
    for (const Case& c : cases)
    {
        SetAnisoLimits(c.minLimit, c.maxLimit);
        GLTextureSettings settings;
        settings.m_FilterMode = c.filter;
        settings.m_Aniso = c.level;
        EXPECT_EQ(Applied(settings).anisoLevel, c.expected) << c.filter << " " << c.level;
    }
}

TEST_F(SamplerSettingsTest, OutOfRangeLimitsAreReportedAndKept)
{
    ScopedLogCapture capture;
    SetAnisoLimits(0, 20);
    EXPECT_TRUE(capture.Contains("gUserMinAniso < 1"));
    EXPECT_TRUE(capture.Contains("gUserMaxAniso > 16"));
    int minAniso = 0, maxAniso = 0;
    GetAnisoLimits(minAniso, maxAniso);
    EXPECT_EQ(minAniso, 0);
    EXPECT_EQ(maxAniso, 20);
}

TEST_F(SamplerSettingsTest, NonPowerOfTwo2DTexturesClampWithoutFullSupport)
{
    GLTextureSettings settings;
    settings.m_WrapMode = 0;
    GetGraphicsCaps().npotSupport = 1;
    EXPECT_EQ(Applied(settings, kTexDim2D, true).wrapU, 1);
    EXPECT_EQ(Applied(settings, kTexDimCube, true).wrapU, 0);
    EXPECT_EQ(Applied(settings, kTexDim2D, false).wrapU, 0);
    GetGraphicsCaps().npotSupport = 2;
    EXPECT_EQ(Applied(settings, kTexDim2D, true).wrapU, 0);
    EXPECT_EQ(settings.m_WrapMode, 0);
}
