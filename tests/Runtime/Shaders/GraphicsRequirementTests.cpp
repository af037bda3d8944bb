#include "Runtime/Shaders/GraphicsCaps.h"

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
GraphicsCaps CapsOf(int contextLevel, int major, int minor, bool srgb = true)
{
    GraphicsCaps caps;
    caps.rendererString = "Test GPU";
    caps.gles.contextLevel = contextLevel;
    caps.gles.majorVersion = major;
    caps.gles.minorVersion = minor;
    caps.hasSRGBReadWrite = srgb;
    return caps;
}
} // namespace

TEST(GraphicsRequirement, DevicesAreRefusedBelowTheirRequiredVersion)
{
    const struct
    {
        int renderer;
        int level, major, minor;
        bool srgb;
        int colorSpace;
        const char* expected;
    } cases[] = {
        {kGfxRendererOpenGLES3x, 2, 3, 0, true, 0, ""},
        {kGfxRendererOpenGLES3x, 2, 2, 0, true, 0,
         "OpenGL ES 3.0 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 2.0"},
        {kGfxRendererOpenGLES3x, 2, 0, 0, true, 0,
         "Your GPU (Test GPU) or driver doesn't support OpenGL ES 3"},
        {kGfxRendererOpenGLES3x, 3, 3, 1, true, 0, ""},
        {kGfxRendererOpenGLES3x, 3, 3, 0, true, 0,
         "OpenGL ES 3.1 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 3.0"},
        {kGfxRendererOpenGLES20, 1, 2, 0, true, 0, ""},
        {kGfxRendererOpenGLES20, 1, 1, 9, true, 0,
         "OpenGL ES 2.0 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 1.9"},
        {kGfxRendererOpenGLCore, 0, 3, 0, true, 0,
         "OpenGL 3.2 is required. Your GPU (Test GPU) or OpenGL drivers only supports OpenGL 3.0"},
        {kGfxRendererOpenGLCore, 0, 4, 1, true, 0, ""},
        {kGfxRendererMetal, 0, 0, 0, true, 1, ""},
        {kGfxRendererOpenGLES3x, 2, 3, 0, false, 1,
         "Your GPU (Test GPU) or driver doesn't support linear rendering"},
        {kGfxRendererNull, 0, 0, 0, false, 1, ""},
    };
    for (const auto& c : cases)
    {
        const GraphicsCaps caps = CapsOf(c.level, c.major, c.minor, c.srgb);
        EXPECT_STREQ(caps.GetUnsupportedGraphicsMessage(c.renderer, c.colorSpace).c_str(),
                     c.expected)
            << c.renderer << " level " << c.level << " " << c.major << "." << c.minor;
    }
}

TEST(GraphicsRequirement, RenderingPathTwoNeedsLevelFormatAndMemory)
{
    const struct
    {
        int shaderLevel;
        bool format;
        int memoryMB;
        bool expected;
    } cases[] = {
        {30, true, 0, true}, {30, true, 450, true}, {30, true, 256, false},
        {20, true, 1024, false}, {35, false, 1024, false},
    };
    for (const auto& c : cases)
    {
        GraphicsCaps caps;
        caps.shaderLevel = c.shaderLevel;
        caps.supportsRenderTextureFormat[1] = c.format;
        caps.supportsRenderingPath3 = true;
        caps.FinishInitialization(c.memoryMB);
        EXPECT_EQ(caps.supportsRenderingPath2, c.expected) << c.shaderLevel << " " << c.memoryMB;
        EXPECT_FALSE(caps.supportsRenderingPath3);
    }
}
