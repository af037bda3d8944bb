#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramFactory.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

namespace
{
class RendererDevice : public GfxDeviceNull
{
public:
    explicit RendererDevice(GfxDeviceRenderer renderer) { SetRenderer(renderer); }
};

class TestProgram : public GpuProgram
{
public:
    explicit TestProgram(GpuProgramType programType) : type(programType) {}
    GpuProgramType type;
};

int g_FactoryCalls = 0;

GpuProgram* MakeTestProgram(GpuProgramType type, const GpuProgramSource&)
{
    ++g_FactoryCalls;
    return new TestProgram(type);
}

class GpuProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_FactoryCalls = 0;
        RegisterGpuProgramFactory(kGpuProgramFamilyGlsl, MakeTestProgram);
        RegisterGpuProgramFactory(kGpuProgramFamilyMetal, MakeTestProgram);
        GetGraphicsCaps() = GraphicsCaps();
        GetGraphicsCaps().gles.supportedProgramTypes[0] = 3;
        GetGraphicsCaps().gles.supportedProgramTypes[1] = 5;
        GetGraphicsCaps().gles.supportedProgramTypeCount = 2;
    }
    void TearDown() override
    {
        SetGfxDevice(nullptr);
        RegisterGpuProgramFactory(kGpuProgramFamilyGlsl, nullptr);
        RegisterGpuProgramFactory(kGpuProgramFamilyMetal, nullptr);
        GetGraphicsCaps() = GraphicsCaps();
    }

    GpuProgram* Build(GfxDevice& device, int type)
    {
        SetGfxDevice(&device);
        return device.BuildGpuProgram(static_cast<GpuProgramType>(type), GpuProgramSource());
    }
};

TEST_F(GpuProgramTest, UnknownTypesAreReportedAndOtherPlatformsSkippedSilently)
{
    RendererDevice device(kGfxRendererOpenGLES3x);
    struct Case
    {
        int type;
        bool warns;
    };
    const Case cases[] = {{0, true}, {26, true}, {1, false}, {9, false}, {22, false}, {25, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        ScopedLogCapture capture;
        EXPECT_EQ(Build(device, c.type), nullptr);
        EXPECT_EQ(capture.Contains("GpuProgram creation error: shader program type is "
                                   "unrecognised. You might have a precompiled shader asset from "
                                   "an old Velta version."),
                  c.warns);
        EXPECT_EQ(capture.CountOfType(kLogTypeWarning), c.warns ? 1u : 0u);
    }
    EXPECT_EQ(g_FactoryCalls, 0);
}

TEST_F(GpuProgramTest, GlslProgramsNeedAGlesRendererThatListsTheType)
{
    RendererDevice gles(kGfxRendererOpenGLES3x);
    GpuProgram* program = Build(gles, 3);
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->IsSupported());
    gles.ReleaseGpuProgram(program);
    ScopedLogCapture capture;
    EXPECT_EQ(Build(gles, 4), nullptr);
    EXPECT_EQ(capture.Count(), 0u);
    RendererDevice metal(kGfxRendererMetal);
    EXPECT_EQ(Build(metal, 3), nullptr);
    EXPECT_EQ(g_FactoryCalls, 1);
}

TEST_F(GpuProgramTest, MetalProgramsNeedTheMetalRenderer)
{
    RendererDevice metal(kGfxRendererMetal);
    GpuProgram* program = Build(metal, 24);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(static_cast<TestProgram*>(program)->type, kShaderGpuProgramMetalFS);
    metal.ReleaseGpuProgram(program);
    RendererDevice gles(kGfxRendererOpenGLES20);
    EXPECT_EQ(Build(gles, 23), nullptr);
    metal.ReleaseGpuProgram(nullptr);
}

TEST_F(GpuProgramTest, UnsupportedTypesAreSkippedPerRenderer)
{
    struct Case
    {
        GfxDeviceRenderer renderer;
        int type;
        bool unsupported;
    };
    const Case cases[] = {
        {kGfxRendererNull, 1, false},       {kGfxRendererNull, 23, false},
        {kGfxRendererOpenGLES3x, 1, true},  {kGfxRendererOpenGLES3x, 3, false},
        {kGfxRendererOpenGLES3x, 4, true},  {kGfxRendererOpenGLES3x, 12, true},
        {kGfxRendererOpenGLES3x, 23, true}, {kGfxRendererOpenGLES3x, 25, true},
        {kGfxRendererOpenGLES3x, 0, false}, {kGfxRendererOpenGLES3x, 30, false},
        {kGfxRendererMetal, 3, true},       {kGfxRendererMetal, 24, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.renderer << " type " << c.type);
        RendererDevice device(c.renderer);
        SetGfxDevice(&device);
        EXPECT_EQ(IsGpuProgramTypeUnsupported(static_cast<GpuProgramType>(c.type)), c.unsupported);
    }
}
} // namespace
