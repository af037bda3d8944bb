#include "Runtime/Shaders/GraphicsCaps.h"

#include <cstdint>

#include <gtest/gtest.h>

TEST(GraphicsCaps, BeforeAnyDeviceEveryFieldHoldsItsDefault)
{
    const GraphicsCaps caps;
    EXPECT_EQ(caps.shaderLevel, 20);
    EXPECT_EQ(caps.activeTier, 2);
    EXPECT_EQ(caps.maxTextureSize, 256);
    EXPECT_EQ(caps.defaultVertexChannelMask, 4u);
    EXPECT_FLOAT_EQ(caps.videoMemoryMB, 16.0f);
    EXPECT_TRUE(caps.hasInstancing);
    EXPECT_TRUE(caps.isDesktopGLContext);
    EXPECT_TRUE(caps.reportedFeatureFlag11);
    EXPECT_FLOAT_EQ(caps.projectionEpsilonScale, 1.0f);
    for (int format = 0; format < GraphicsCaps::kRenderTextureFormatCount; ++format)
    {
        EXPECT_EQ(caps.SupportsRenderTextureFormat(format), format == 7 || format == 9) << format;
        EXPECT_TRUE(caps.supportsRandomWriteFormat[format]);
        EXPECT_EQ(caps.msaaColorSampleCounts[format], -1);
        EXPECT_EQ(caps.msaaFlaggedColorSampleCounts[format], -1);
    }
    for (int depth = 0; depth < GraphicsCaps::kDepthFormatCount; ++depth)
        EXPECT_EQ(caps.msaaDepthSampleCounts[depth], -1);
    for (int format = 0; format < GraphicsCaps::kTextureFormatCount; ++format)
        EXPECT_FALSE(caps.SupportsTextureFormat(format));
    EXPECT_EQ(caps.gles.contextLevel, 0);
    EXPECT_EQ(caps.gles.supportedProgramTypeCount, 0);
    EXPECT_FALSE(caps.metal.metalGPUFamily3v2);
}

TEST(GraphicsCaps, FormatQueriesOutsideTheTablesAnswerNo)
{
    GraphicsCaps caps;
    caps.supportsRenderTextureFormat[25] = true;
    EXPECT_TRUE(caps.SupportsRenderTextureFormat(25));
    EXPECT_FALSE(caps.SupportsRenderTextureFormat(26));
    EXPECT_FALSE(caps.SupportsRenderTextureFormat(-1));
    EXPECT_FALSE(caps.SupportsTextureFormat(64));
    EXPECT_FALSE(caps.SupportsTextureFormat(-1));
}

TEST(GraphicsCaps, DestroyingTheDeviceEmptiesOnlyTheStrings)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCaps saved = caps;
    caps.rendererString = "a renderer name longer than the inline storage";
    caps.vendorString = "vendor";
    caps.versionString = "OpenGL ES 3.2";
    caps.fullVersionString = "OpenGL ES 3.2";
    caps.driverVersionString = "n/a";
    caps.maxTextureSize = 8192;
    caps.gles.contextLevel = 4;
    ReleaseGraphicsCaps();
    EXPECT_TRUE(caps.rendererString.empty());
    EXPECT_TRUE(caps.rendererString.IsInline());
    EXPECT_TRUE(caps.vendorString.empty());
    EXPECT_TRUE(caps.versionString.empty());
    EXPECT_TRUE(caps.fullVersionString.empty());
    EXPECT_TRUE(caps.driverVersionString.empty());
    EXPECT_EQ(caps.maxTextureSize, 8192);
    EXPECT_EQ(caps.gles.contextLevel, 4);
    caps = saved;
}

TEST(GraphicsCaps, VideoMemoryIsAQuarterOfThePowerOfTwoAboveThePhysicalMemory)
{
    struct Case
    {
        int physicalMB;
        float expected;
    };
    for (const Case& c : {Case{3000, 1024.0f}, Case{4096, 1024.0f}, Case{4097, 2048.0f},
                          Case{1, 0.0f}, Case{3, 1.0f}, Case{0, 0.0f}})
        EXPECT_FLOAT_EQ(EstimateVideoMemoryMB(c.physicalMB), c.expected) << c.physicalMB;
}

// The record is one runtime static, made on first use and aligned for its vector fields.
TEST(GraphicsCaps, TheRecordIsOneAlignedRuntimeStatic)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_EQ(&GetGraphicsCaps(), &caps);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&caps) % 16, 0u);
}
