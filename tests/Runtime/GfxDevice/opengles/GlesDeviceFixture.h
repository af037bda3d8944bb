#pragma once

#include "Platform/GL/GlContext.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Platform/GL/GlDisplay.h"
#include "Platform/GL/GlDrawable.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/RenderSurface.h"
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

    // Identity matrices, and a colour target of the whole size made, bound and viewed, so that
    // the device knows what a whole clear is; null (with a failure) if it could not be made.
    RenderSurfaceBase* BindWholeColorTarget()
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        m_Device->StoreWorldMatrix(identity);
        m_Device->StoreViewMatrix(identity);
        m_Device->StoreProjectionMatrix(identity);
        RenderSurfaceBase* target = m_Device->MakeColorSurface(
            m_Device->AllocateTextureId(), kWidth, kHeight, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
        EXPECT_NE(target, nullptr);
        if (target == nullptr)
            return nullptr;
        RenderTargetSetup setup;
        setup.color[0] = target;
        setup.colorCount = 1;
        setup.flags = 0x10; // apply now
        m_Device->BindRenderTargets(setup);
        m_Device->SetViewportRect({0, 0, kWidth, kHeight});
        return target;
    }
    void DropBoundColorTarget(RenderSurfaceBase* target)
    {
        if (m_Device == nullptr || target == nullptr)
            return;
        ScopedLogCapture quiet; // dropping the bound target warns
        m_Device->DropRenderSurface(target);
    }

    // The GL ES version of the context and the device; a fixture may set 2 in its constructor.
    int m_ApiVersion = 3;
    std::shared_ptr<GlContext> m_Context;
    std::unique_ptr<GlDrawable> m_Drawable;
    std::unique_ptr<GfxDeviceGLES> m_Device;
};
