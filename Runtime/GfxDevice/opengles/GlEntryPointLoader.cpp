#include "Runtime/GfxDevice/opengles/GlEntryPointLoader.h"

#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/ContextLevelGLES.h"

#include <EGL/egl.h>

void* LookupGLFunction(const char* name)
{
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

namespace
{
template <class Entry>
void Load(Entry& entry, GlFunctionLookup lookup, const char* name)
{
    entry = reinterpret_cast<Entry>(lookup(name));
}

template <class Entry>
void LoadIfEmpty(Entry& entry, GlFunctionLookup lookup, const char* name)
{
    if (entry == nullptr)
        Load(entry, lookup, name);
}

// Loads `first` when the first extension is present, else `second` when the second is.
template <class Entry>
void LoadIfEmptyByExtension(const CallLayerGLES& layer, Entry& entry, GlFunctionLookup lookup,
                            const char* firstExtension, const char* first,
                            const char* secondExtension, const char* second)
{
    if (layer.HasExtension(firstExtension))
        LoadIfEmpty(entry, lookup, first);
    else if (layer.HasExtension(secondExtension))
        LoadIfEmpty(entry, lookup, second);
}

void LoadCore(GLEntryPoints& gl, GlFunctionLookup lookup)
{
#define VELTA_GL_ENTRY(type, name) Load(gl.name, lookup, #name);
#include "Runtime/GfxDevice/opengles/GlEntryPointList.h"
#undef VELTA_GL_ENTRY
    // Entries that only extension variants fill.
    gl.glFramebufferTexture2DMultisample = nullptr;
    gl.glResolveMultisampleFramebuffer = nullptr;
    gl.glPushGroupMarker = nullptr;
    gl.glPopGroupMarker = nullptr;
    gl.glLabelObject = nullptr;
    gl.glGetObjectLabelEXT = nullptr;
    gl.glTexPageCommitment = nullptr;
    gl.glFramebufferTextureMultiview = nullptr;
    gl.glFramebufferTextureMultisampleMultiview = nullptr;
    // These come from the level-dependent rows below.
    gl.glGetTextureParameteriv = nullptr;
    gl.glDebugMessageControl = nullptr;
    gl.glDebugMessageCallback = nullptr;
    gl.glDebugMessageInsert = nullptr;
    gl.glObjectLabel = nullptr;
    gl.glGetObjectLabel = nullptr;
    gl.glPushDebugGroup = nullptr;
    gl.glPopDebugGroup = nullptr;
    gl.glTexBuffer = nullptr;
    gl.glBlendBarrier = nullptr;
}

void LoadMultisampleVariants(GLEntryPoints& gl, GlFunctionLookup lookup)
{
    // The EXT storage replaces even a core entry: it pairs with the EXT render-to-texture path.
    if (auto ext = reinterpret_cast<PFNGLRENDERBUFFERSTORAGEMULTISAMPLEEXTPROC>(
            lookup("glRenderbufferStorageMultisampleEXT")))
        gl.glRenderbufferStorageMultisample = ext;
    LoadIfEmpty(gl.glFramebufferTexture2DMultisample, lookup,
                "glFramebufferTexture2DMultisampleEXT");
    LoadIfEmpty(gl.glRenderbufferStorageMultisample, lookup,
                "glRenderbufferStorageMultisampleIMG");
    LoadIfEmpty(gl.glFramebufferTexture2DMultisample, lookup,
                "glFramebufferTexture2DMultisampleIMG");
    LoadIfEmpty(gl.glRenderbufferStorageMultisample, lookup,
                "glRenderbufferStorageMultisampleAPPLE");
    LoadIfEmpty(gl.glResolveMultisampleFramebuffer, lookup,
                "glResolveMultisampleFramebufferAPPLE");
    LoadIfEmpty(gl.glRenderbufferStorageMultisample, lookup, "glRenderbufferStorageMultisampleNV");
}

void LoadDebugEntries(GLEntryPoints& gl, GlFunctionLookup lookup, int level)
{
    const bool es = IsESLevel(level);
    if (es || IsDesktopLevel(level))
    {
        LoadIfEmpty(gl.glDebugMessageControl, lookup,
                    es ? "glDebugMessageControlKHR" : "glDebugMessageControl");
        LoadIfEmpty(gl.glDebugMessageCallback, lookup,
                    es ? "glDebugMessageCallbackKHR" : "glDebugMessageCallback");
        LoadIfEmpty(gl.glDebugMessageInsert, lookup,
                    es ? "glDebugMessageInsertKHR" : "glDebugMessageInsert");
        LoadIfEmpty(gl.glObjectLabel, lookup, es ? "glObjectLabelKHR" : "glObjectLabel");
        LoadIfEmpty(gl.glGetObjectLabel, lookup, es ? "glGetObjectLabelKHR" : "glGetObjectLabel");
        LoadIfEmpty(gl.glPushDebugGroup, lookup, es ? "glPushDebugGroupKHR" : "glPushDebugGroup");
        LoadIfEmpty(gl.glPopDebugGroup, lookup, es ? "glPopDebugGroupKHR" : "glPopDebugGroup");
    }
    LoadIfEmpty(gl.glPushGroupMarker, lookup, "glPushGroupMarkerEXT");
    LoadIfEmpty(gl.glPopGroupMarker, lookup, "glPopGroupMarkerEXT");
    LoadIfEmpty(gl.glLabelObject, lookup, "glLabelObjectEXT");
    LoadIfEmpty(gl.glGetObjectLabelEXT, lookup, "glGetObjectLabelEXT");
}

void LoadQueryEntries(GLEntryPoints& gl, GlFunctionLookup lookup)
{
    LoadIfEmpty(gl.glGenQueries, lookup, "glGenQueriesEXT");
    LoadIfEmpty(gl.glDeleteQueries, lookup, "glDeleteQueriesEXT");
    LoadIfEmpty(gl.glBeginQuery, lookup, "glBeginQueryEXT");
    LoadIfEmpty(gl.glEndQuery, lookup, "glEndQueryEXT");
    LoadIfEmpty(gl.glGetQueryObjectui64v, lookup, "glGetQueryObjectui64vEXT");
    LoadIfEmpty(gl.glGetQueryObjectui64v, lookup, "glGetQueryObjectui64vNV");
}

void LoadExtensionVariants(CallLayerGLES& layer, GlFunctionLookup lookup, int level)
{
    GLEntryPoints& gl = layer.gl;
    if (level >= kLevelES31 && level <= kLevelES31AEP)
        LoadIfEmpty(gl.glTexBuffer, lookup, "glTexBufferEXT");
    if (level >= kLevelGL43 && level <= kLevelGL45)
        LoadIfEmpty(gl.glTexBuffer, lookup, "glTexBuffer");
    if (layer.HasExtension("GL_OES_texture_3D"))
    {
        LoadIfEmpty(gl.glTexImage3D, lookup, "glTexImage3DOES");
        LoadIfEmpty(gl.glTexSubImage3D, lookup, "glTexSubImage3DOES");
    }
    if (layer.HasExtension("GL_OES_vertex_array_object"))
    {
        LoadIfEmpty(gl.glBindVertexArray, lookup, "glBindVertexArrayOES");
        LoadIfEmpty(gl.glDeleteVertexArrays, lookup, "glDeleteVertexArraysOES");
        LoadIfEmpty(gl.glGenVertexArrays, lookup, "glGenVertexArraysOES");
    }
    LoadIfEmptyByExtension(layer, gl.glDrawBuffers, lookup, "GL_EXT_draw_buffers",
                           "glDrawBuffersEXT", "GL_NV_draw_buffers", "glDrawBuffersNV");
    if (layer.HasExtension("GL_NV_read_buffer"))
        LoadIfEmpty(gl.glReadBuffer, lookup, "glReadBufferNV");
    if (layer.HasExtension("GL_NV_framebuffer_blit"))
        LoadIfEmpty(gl.glBlitFramebuffer, lookup, "glBlitFramebufferNV");
    if (layer.HasExtension("GL_EXT_discard_framebuffer"))
        LoadIfEmpty(gl.glInvalidateFramebuffer, lookup, "glDiscardFramebufferEXT");
    if (layer.HasExtension("GL_EXT_map_buffer_range"))
    {
        LoadIfEmpty(gl.glMapBufferRange, lookup, "glMapBufferRangeEXT");
        LoadIfEmpty(gl.glFlushMappedBufferRange, lookup, "glFlushMappedBufferRangeEXT");
        LoadIfEmpty(gl.glUnmapBuffer, lookup, "glUnmapBufferOES");
        LoadIfEmpty(gl.glUnmapBuffer, lookup, "glUnmapBufferEXT");
    }
    if (layer.HasExtension("GL_OES_get_program_binary"))
    {
        LoadIfEmpty(gl.glGetProgramBinary, lookup, "glGetProgramBinaryOES");
        LoadIfEmpty(gl.glProgramBinary, lookup, "glProgramBinaryOES");
    }
    LoadIfEmptyByExtension(layer, gl.glCopyImageSubData, lookup, "GL_OES_copy_image",
                           "glCopyImageSubDataOES", "GL_EXT_copy_image", "glCopyImageSubDataEXT");
    LoadIfEmptyByExtension(layer, gl.glPatchParameteri, lookup, "GL_OES_tessellation_shader",
                           "glPatchParameteriOES", "GL_EXT_tessellation_shader",
                           "glPatchParameteriEXT");
    if (layer.HasExtension("GL_OES_draw_elements_base_vertex"))
    {
        LoadIfEmpty(gl.glDrawElementsBaseVertex, lookup, "glDrawElementsBaseVertexOES");
        LoadIfEmpty(gl.glDrawElementsInstancedBaseVertex, lookup,
                    "glDrawElementsInstancedBaseVertexOES");
    }
    else if (layer.HasExtension("GL_EXT_draw_elements_base_vertex"))
    {
        LoadIfEmpty(gl.glDrawElementsBaseVertex, lookup, "glDrawElementsBaseVertexEXT");
        LoadIfEmpty(gl.glDrawElementsInstancedBaseVertex, lookup,
                    "glDrawElementsInstancedBaseVertexEXT");
    }
    LoadIfEmptyByExtension(layer, gl.glTexPageCommitment, lookup, "GL_ARB_sparse_texture",
                           "glTexPageCommitmentARB", "GL_EXT_sparse_texture",
                           "glTexPageCommitmentEXT");
    if (layer.HasExtension("GL_EXT_texture_storage"))
    {
        LoadIfEmpty(gl.glTexStorage2D, lookup, "glTexStorage2DEXT");
        LoadIfEmpty(gl.glTexStorage3D, lookup, "glTexStorage3DEXT");
    }
    LoadIfEmptyByExtension(layer, gl.glBlendBarrier, lookup, "GL_KHR_blend_equation_advanced",
                           "glBlendBarrierKHR", "GL_NV_blend_equation_advanced",
                           "glBlendBarrierNV");
    if (level >= kLevelES30 && level <= kLevelES31AEP && layer.HasExtension("GL_OVR_multiview"))
    {
        LoadIfEmpty(gl.glFramebufferTextureMultiview, lookup, "glFramebufferTextureMultiviewOVR");
        if (layer.HasExtension("GL_OVR_multiview_multisampled_render_to_texture"))
            LoadIfEmpty(gl.glFramebufferTextureMultisampleMultiview, lookup,
                        "glFramebufferTextureMultisampleMultiviewOVR");
    }
    if (layer.HasExtension("GL_ARB_direct_state_access"))
        LoadIfEmpty(gl.glGetTextureParameteriv, lookup, "glGetTextureParameteriv");
}
} // namespace

void LoadEntryPoints(CallLayerGLES& callLayer, int level, GlFunctionLookup lookup)
{
    GLEntryPoints& gl = callLayer.gl;
    LoadCore(gl, lookup);
    if (callLayer.HasExtension("GL_ARB_draw_buffers_blend"))
    {
        LoadIfEmpty(gl.glBlendFuncSeparatei, lookup, "glBlendFuncSeparateiARB");
        LoadIfEmpty(gl.glBlendEquationi, lookup, "glBlendEquationiARB");
        LoadIfEmpty(gl.glBlendEquationSeparatei, lookup, "glBlendEquationSeparateiARB");
    }
    Load(gl.glGetTextureParameteriv, lookup, "glGetTextureParameteriv");
    LoadMultisampleVariants(gl, lookup);
    LoadDebugEntries(gl, lookup, level);
    LoadQueryEntries(gl, lookup);
    LoadExtensionVariants(callLayer, lookup, level);
}
