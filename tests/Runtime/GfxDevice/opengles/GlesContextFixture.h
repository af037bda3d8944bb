#pragma once

#include "Platform/GL/GlContext.h"
#include "Platform/GL/GlDisplay.h"
#include "Platform/GL/GlDrawable.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/GlslCompileGLES.h"
#include "Runtime/GfxDevice/opengles/ContextLevelGLES.h"

#include <gtest/gtest.h>

#include <memory>

// A GL ES 3 context of Mesa's surfaceless platform, current with a small pbuffer, and a call
// layer brought up on it. The display stays open for the whole test program.
class GlesContextTest : public ::testing::Test
{
protected:
    static constexpr int kWidth = 16;
    static constexpr int kHeight = 16;

    void SetUp() override
    {
        static GlDisplay* display = GlDisplay::Open(GlPlatform::kSurfaceless);
        ASSERT_NE(display, nullptr) << "no EGL display on the surfaceless platform";
        m_Context = GlContext::Create(*display, 3, nullptr);
        ASSERT_NE(m_Context, nullptr);
        m_Drawable = GlDrawable::Create(*display, nullptr, kWidth, kHeight);
        ASSERT_NE(m_Drawable, nullptr);
        ASSERT_TRUE(m_Context->SetDrawable(m_Drawable.get()));
        ASSERT_TRUE(m_Context->MakeCurrent());
        m_Level = m_Layer.Init(kLevelES31AEP);
        m_Layer.ResetState();
    }

    void TearDown() override
    {
        SetCurrentCallLayerGLES(nullptr);
        GlContext::ClearCurrent();
        m_Context.reset();
        m_Drawable.reset();
        // The back end made the process-wide id map with its first texture; the device set-up
        // this fixture stands in for removes it with the device.
        TextureIdMap::Uninitialize();
    }

    // Compiles and links a program of the two stages; 0 (and a test failure) when either
    // fails.
    std::uint32_t BuildProgram(const char* vertexSource, const char* fragmentSource)
    {
        std::uint32_t vertex = CompileShader(m_Layer, kGlslStageVertex, vertexSource);
        std::uint32_t fragment = CompileShader(m_Layer, kGlslStageFragment, fragmentSource);
        EXPECT_TRUE(CheckShaderCompiled(m_Layer, vertex));
        EXPECT_TRUE(CheckShaderCompiled(m_Layer, fragment));
        std::uint32_t program = CreateProgram(m_Layer, vertex, 0, 0, 0, fragment);
        LinkProgram(m_Layer, program);
        DeleteShader(m_Layer, vertex);
        DeleteShader(m_Layer, fragment);
        EXPECT_TRUE(CheckProgramLinked(m_Layer, program));
        return program;
    }

    CallLayerGLES m_Layer;
    int m_Level = 0;
    std::shared_ptr<GlContext> m_Context;
    std::unique_ptr<GlDrawable> m_Drawable;
};
