#pragma once

#include <memory>

class GlDisplay;
class GlDrawable;

// One GL ES context of the process's display. A context renders into the drawable bound to it
// (its default framebuffer), or into framebuffer objects only when none is bound. Contexts
// made with a share parent share textures, renderbuffers, buffers and programs with it.
// Main thread only: "current" is this thread's current context.
class GlContext
{
public:
    // A context of GL ES `apiVersion` (2 or 3); with `share`, in its share group and of its
    // version. Null, with the failure printed, when EGL makes none.
    static std::shared_ptr<GlContext> Create(GlDisplay& display, int apiVersion,
                                             const GlContext* share);
    // Stops being current first, and unbinds its drawable.
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    int ApiVersion() const { return m_ApiVersion; }
    GlDisplay& Display() const { return m_Display; }
    // The EGLContext.
    void* Handle() const { return m_Context; }
    GlDrawable* Drawable() const { return m_Drawable; }

    // Binds the drawable (null: none) as this context's default framebuffer; a drawable bound
    // to another context leaves it. Takes effect at once when this context is current. False
    // (printed) when EGL refuses; the context then has no drawable.
    bool SetDrawable(GlDrawable* drawable);
    // Makes this context current with its drawable. False (printed) when EGL refuses.
    bool MakeCurrent();
    // Makes no context current.
    static bool ClearCurrent();
    // This thread's current context made through this class, or null.
    static GlContext* Current();

private:
    GlContext(GlDisplay& display, void* context, int apiVersion);
    bool Bind();

    GlDisplay& m_Display;
    void* m_Context;
    int m_ApiVersion;
    GlDrawable* m_Drawable = nullptr;
};
