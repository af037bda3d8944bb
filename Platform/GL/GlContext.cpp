#include "Platform/GL/GlContext.h"

#include "Platform/GL/GlDisplay.h"
#include "Platform/GL/GlDrawable.h"
#include "Platform/GL/GlReport.h"

#include <EGL/egl.h>

namespace
{
GlContext* s_Current = nullptr;
} // namespace

GlContext::GlContext(GlDisplay& display, void* context, int apiVersion)
    : m_Display(display), m_Context(context), m_ApiVersion(apiVersion)
{
}

std::shared_ptr<GlContext> GlContext::Create(GlDisplay& display, int apiVersion,
                                             const GlContext* share)
{
    if (share != nullptr)
        apiVersion = share->ApiVersion();
    if (!display.SupportsApi(apiVersion))
        return nullptr;
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, apiVersion, EGL_NONE};
    EGLContext context =
        eglCreateContext(display.Handle(), display.Config(),
                         share != nullptr ? share->Handle() : EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT)
    {
        ReportEglFailure("eglCreateContext");
        return nullptr;
    }
    return std::shared_ptr<GlContext>(new GlContext(display, context, apiVersion));
}

GlContext::~GlContext()
{
    if (s_Current == this)
        ClearCurrent();
    if (m_Drawable != nullptr)
        m_Drawable->m_BoundContext = nullptr;
    if (!eglDestroyContext(m_Display.Handle(), m_Context))
        ReportEglFailure("eglDestroyContext");
}

bool GlContext::SetDrawable(GlDrawable* drawable)
{
    if (drawable == m_Drawable)
        return true;
    if (m_Drawable != nullptr)
        m_Drawable->m_BoundContext = nullptr;
    m_Drawable = nullptr;
    if (drawable != nullptr)
    {
        if (drawable->m_BoundContext != nullptr)
            drawable->m_BoundContext->SetDrawable(nullptr);
        drawable->m_BoundContext = this;
        m_Drawable = drawable;
    }
    if (s_Current != this)
        return true;
    if (Bind())
        return true;
    if (m_Drawable != nullptr)
    {
        m_Drawable->m_BoundContext = nullptr;
        m_Drawable = nullptr;
        Bind();
    }
    return false;
}

bool GlContext::Bind()
{
    EGLSurface surface = m_Drawable != nullptr ? m_Drawable->Handle() : EGL_NO_SURFACE;
    if (!eglMakeCurrent(m_Display.Handle(), surface, surface, m_Context))
    {
        ReportEglFailure("eglMakeCurrent");
        return false;
    }
    return true;
}

bool GlContext::MakeCurrent()
{
    if (!Bind())
        return false;
    s_Current = this;
    return true;
}

bool GlContext::ClearCurrent()
{
    if (s_Current == nullptr)
        return true;
    const bool done = eglMakeCurrent(s_Current->m_Display.Handle(), EGL_NO_SURFACE, EGL_NO_SURFACE,
                                     EGL_NO_CONTEXT);
    if (!done)
        ReportEglFailure("eglMakeCurrent(EGL_NO_CONTEXT)");
    s_Current = nullptr;
    return done;
}

GlContext* GlContext::Current()
{
    return s_Current;
}
