#pragma once

#include "Platform/GL/GlContext.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Platform/GL/GlDisplay.h"
#include "Platform/GL/GlDrawable.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include <gtest/gtest.h>

#include <memory>

// The GL ES device on a GL ES 3 (or 2) context of Mesa's surfaceless platform, current with a
// small pbuffer that the device adopts as its master context.
class GlesDeviceTest : public ::testing::Test
{
protected:
    static constexpr int kWidth = 16;
    static constexpr int kHeight = 16;

    void SetUp() override
    {
        static GlDisplay* display = GlDisplay::Open(GlPlatform::kSurfaceless);
        ASSERT_NE(display, nullptr) << "no EGL display on the surfaceless platform";
        m_Context = GlContext::Create(*display, m_ApiVersion, nullptr);
        ASSERT_NE(m_Context, nullptr);
        m_Drawable = GlDrawable::Create(*display, nullptr, kWidth, kHeight);
        ASSERT_NE(m_Drawable, nullptr);
        ASSERT_TRUE(m_Context->SetDrawable(m_Drawable.get()));
        ASSERT_TRUE(m_Context->MakeCurrent());
        ScopedLogCapture quiet;
        m_Device.reset(static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(
            m_ApiVersion == 2 ? kGfxRendererOpenGLES20 : kGfxRendererOpenGLES3x)));
        ASSERT_NE(m_Device, nullptr);
        SetGfxDevice(m_Device.get());
        m_Device->SetViewportRect({0, 0, kWidth, kHeight});
    }

    void TearDown() override
    {
        SetGfxDevice(nullptr);
        m_Device.reset();
        GlContext::ClearCurrent();
        m_Context.reset();
        m_Drawable.reset();
        // The back end made the process-wide id map with its first texture; the device set-up
        // this fixture stands in for removes it with the device.
        TextureIdMap::Uninitialize();
    }

    GLEntryPoints& GL() { return m_Device->Api().gl; }
    int GetInteger(GLenum name)
    {
        GLint value = 0;
        GL().glGetIntegerv(name, &value);
        return value;
    }

    // The GL ES version of the context and the device; a fixture may set 2 in its constructor.
    int m_ApiVersion = 3;
    std::shared_ptr<GlContext> m_Context;
    std::unique_ptr<GlDrawable> m_Drawable;
    std::unique_ptr<GfxDeviceGLES> m_Device;
};
