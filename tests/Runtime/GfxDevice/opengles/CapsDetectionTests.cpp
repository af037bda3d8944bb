#include "Runtime/Core/Utilities/LaunchArguments.h"
#include "Runtime/GfxDevice/opengles/CapsDetectionGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "tests/Runtime/GfxDevice/opengles/GlesContextFixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

TEST(GlesCapsLevels, TheRequestIsLoweredToWhatTheContextReports)
{
    struct Case
    {
        int requested, major, minor, expected;
    };
    const Case cases[] = {
        {kLevelGL45, 3, 3, kLevelGL33},       {kLevelGL45, 3, 2, kLevelGL32},
        {kLevelGL45, 4, 1, kLevelGL41},       {kLevelES31, 3, 0, kLevelES30},
        {kLevelES31AEP, 3, 1, kLevelES31AEP}, {kLevelES31AEP, 2, 0, kLevelES20},
        {kLevelES31AEP, 3, 2, kLevelES31AEP},
    };
    for (const Case& c : cases)
    {
        const int highest = HighestLevelForVersion(c.requested, c.major, c.minor);
        EXPECT_EQ(std::min(c.requested, highest), c.expected)
            << c.requested << " on " << c.major << "." << c.minor;
    }
    EXPECT_EQ(ShaderLevelForLevel(kLevelGL33), 40);
    EXPECT_EQ(ShaderLevelForLevel(kLevelGL42), 41);
    EXPECT_EQ(ShaderLevelForLevel(kLevelES31AEP), 50);
    EXPECT_EQ(ShaderLevelForLevel(kLevelES30), 40);
    EXPECT_EQ(ShaderLevelForLevel(kLevelES20), 30);
}

TEST(GlesCapsLevels, ProgramTypesFollowTheLevel)
{
    struct Case
    {
        int level;
        std::vector<int> types;
    };
    const Case cases[] = {
        {kLevelES20, {5}},          {kLevelES30, {4}}, {kLevelES31, {4, 3}},
        {kLevelES31AEP, {4, 3, 2}}, {kLevelGL40, {6}}, {kLevelGL42, {6, 7}},
        {kLevelGL45, {6, 7, 8}},    {kLevelNone, {}},
    };
    for (const Case& c : cases)
    {
        int types[GraphicsCapsGLES::kMaxProgramTypes] = {};
        const int count = ProgramTypesForLevel(c.level, types);
        EXPECT_EQ(std::vector<int>(types, types + count), c.types) << "level " << c.level;
    }
}

TEST(GlesCapsVersionText, MajorDriverAndFullVersionComeFromTheWords)
{
    struct Case
    {
        const char* text;
        int major;
        const char* driver;
        const char* full;
    };
    const Case cases[] = {
        {"OpenGL ES 3.2 Mesa 24.2.8-1", 3, "Mesa 24.2.8-1", "OpenGL ES 3.2 Mesa 24.2.8-1"},
        {"OpenGL ES 2.0", 2, "n/a", "OpenGL ES 2.0"},
        {"OpenGL  ES   3.0   a  b", 3, "a  b", "OpenGL  ES   3.0   a  b"},
        {"4.6 Core", 0, "n/a", "OpenGL 4.6 Core"},
        {"OpenGL 4.5", 0, "n/a", "OpenGL 4.5"},
        {"", 0, "n/a", "OpenGL "},
    };
    for (const Case& c : cases)
    {
        const GlesVersionText v = ParseGlesVersionText(c.text);
        EXPECT_EQ(v.esMajor, c.major) << c.text;
        EXPECT_STREQ(v.driver.c_str(), c.driver) << c.text;
        EXPECT_STREQ(v.full.c_str(), c.full) << c.text;
    }
}

// Detection on Mesa's software renderer, whose answers do not depend on the machine.
class GlesCapsDetectionTest : public GlesContextTest
{
protected:
    void TearDown() override
    {
        SetLaunchArguments({"player"});
        GlesContextTest::TearDown();
    }
    static void SetLaunchArguments(std::initializer_list<const char*> arguments)
    {
        static std::vector<const char*> kept;
        kept.assign(arguments);
        InitCommandLine(static_cast<int>(kept.size()), kept.data());
    }
    GraphicsCaps Detect(int requested = kLevelES31AEP)
    {
        GraphicsCaps caps;
        int level = requested;
        DetectCapsGLES(m_Layer, caps, level);
        EXPECT_EQ(level, caps.gles.contextLevel);
        return caps;
    }
};

TEST_F(GlesCapsDetectionTest, LlvmpipeIsAnOpenGLES32ContextWithComputeAndItsLimits)
{
    const GraphicsCaps caps = Detect();
    const GraphicsCapsGLES& g = caps.gles;
    EXPECT_EQ(g.contextLevel, kLevelES31AEP);
    EXPECT_EQ(g.majorVersion, 3);
    EXPECT_EQ(g.minorVersion, 2);
    EXPECT_EQ(g.versionStringMajor, 3);
    EXPECT_NE(caps.rendererString.Find("llvmpipe"), basic_string::npos);
    EXPECT_EQ(caps.fullVersionString.Compare(caps.versionString), 0);
    EXPECT_EQ(caps.shaderLevel, 50);
    EXPECT_EQ(caps.defaultVertexChannelMask, 134u);
    EXPECT_TRUE(caps.isOpenGLESContext);
    EXPECT_FALSE(caps.isDesktopGLContext);
    EXPECT_TRUE(caps.usesMinusOneToOneDepth);
    EXPECT_EQ(g.supportedProgramTypeCount, 3);
    EXPECT_TRUE(caps.SupportsGlslType(2));

    // Limits the record derives or caps.
    EXPECT_EQ(caps.maxTextureSize, m_Layer.GetInteger(GL_MAX_TEXTURE_SIZE));
    EXPECT_GE(caps.maxTextureSize, 2048);
    EXPECT_LE(caps.maxTextureUnits, 32);
    EXPECT_LE(g.maxVertexAttribs, 15);
    EXPECT_LE(g.maxUniformBufferBindings, 64);
    EXPECT_LE(g.maxShaderStorageBufferBindings, 24);
    EXPECT_LE(g.maxAtomicCounterBufferBindings, 8);
    EXPECT_EQ(caps.maxRandomWriteTargets,
              std::min(m_Layer.GetInteger(GL_MAX_IMAGE_UNITS), g.maxShaderStorageBufferBindings));
    EXPECT_GE(caps.maxMRTs, 4);
    EXPECT_LE(caps.maxMRTs, 8);
    EXPECT_GT(g.maxSamples, 1);
    EXPECT_EQ(caps.maxTextureArraySlices, m_Layer.GetInteger(GL_MAX_ARRAY_TEXTURE_LAYERS));
    EXPECT_EQ(caps.hasAnisoFilter, caps.maxAnisotropy > 1);

    // Core ES 3.2 features.
    for (bool flag :
         {caps.hasComputeShaders, caps.hasInstancing, caps.has3DTextures, caps.has2DArrayTextures,
          caps.hasRenderTo3D, caps.hasMultiSample, caps.hasSRGBReadWrite,
          caps.hasNativeDepthTexture, g.hasUniformBuffers, g.hasCopyImage, g.hasTextureStorage,
          g.hasBlitFramebuffer, g.hasVertexArrayObjects, g.hasFenceSync, g.hasDrawIndirect})
        EXPECT_TRUE(flag);
    EXPECT_EQ(caps.copyTextureSupport, 31);
    EXPECT_EQ(caps.npotSupport, 2);
    EXPECT_EQ(g.textureSwizzleMode, 2);
    EXPECT_EQ(g.drawFramebufferTarget, static_cast<std::uint32_t>(GL_FRAMEBUFFER));
    EXPECT_TRUE(caps.SupportsTextureFormat(41));  // ETC2 is core in ES 3
    EXPECT_FALSE(caps.SupportsTextureFormat(30)); // no PVRTC on llvmpipe
    EXPECT_TRUE(caps.supportsRandomWriteFormat[0]);
    EXPECT_FALSE(caps.supportsRandomWriteFormat[8]); // desktop only
}

TEST_F(GlesCapsDetectionTest, ARequestBelowTheContextKeepsTheRequestedLevel)
{
    const GraphicsCaps caps = Detect(kLevelES30);
    EXPECT_EQ(caps.gles.contextLevel, kLevelES30);
    EXPECT_EQ(caps.shaderLevel, 40);
    EXPECT_FALSE(caps.hasComputeShaders);
    EXPECT_EQ(caps.gles.supportedProgramTypeCount, 1);
    EXPECT_FALSE(caps.supportsRandomWriteFormat[0]);
}

TEST_F(GlesCapsDetectionTest, NoExtensionsAndForceClampedLeaveOnlyTheCoreAnswers)
{
    const GraphicsCaps open = Detect();
    for (const char* option : {"-no-extensions", "-force-clamped"})
    {
        SetLaunchArguments({"player", option});
        const GraphicsCaps caps = Detect();
        EXPECT_EQ(caps.gles.forceClamped, option[1] == 'f') << option;
        EXPECT_EQ(caps.maxAnisotropy, 1) << option;
        EXPECT_FALSE(caps.hasAnisoFilter) << option;
        EXPECT_FALSE(caps.gles.hasTextureSRGBDecode) << option;
        EXPECT_EQ(caps.hasSparseTextures, 0) << option;
        // What ES 3.2 has in core does not depend on extensions.
        EXPECT_EQ(caps.hasComputeShaders, open.hasComputeShaders) << option;
        EXPECT_EQ(caps.gles.hasCopyImage, open.gles.hasCopyImage) << option;
        EXPECT_EQ(caps.maxTextureSize, open.maxTextureSize) << option;
        EXPECT_EQ(caps.SupportsTextureFormat(41), open.SupportsTextureFormat(41)) << option;
    }
}

TEST_F(GlesCapsDetectionTest, RenderTextureFormatsAreThoseThatMakeACompleteFramebuffer)
{
    GraphicsCaps caps = Detect();
    DetectRenderTextureFormatsGLES(m_Layer, caps);
    // Colour, half and float targets are core in ES 3.2 (float through colour_buffer_float).
    for (int format : {0, 2, 4, 11, 25})
        EXPECT_TRUE(caps.SupportsRenderTextureFormat(format)) << format;
    // Formats 7 and 9 keep their default, 20 and 21 are never probed.
    EXPECT_TRUE(caps.SupportsRenderTextureFormat(7));
    EXPECT_TRUE(caps.SupportsRenderTextureFormat(9));
    EXPECT_FALSE(caps.SupportsRenderTextureFormat(20));
    EXPECT_FALSE(caps.SupportsRenderTextureFormat(21));
    EXPECT_EQ(m_Layer.gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
