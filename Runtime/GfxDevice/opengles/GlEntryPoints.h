#pragma once

// The GL ES back end calls GL only through this table: nothing of it links against a GL
// function. The headers give the types and constants; their prototypes are switched off.
#ifndef GL_GLES_PROTOTYPES
#define GL_GLES_PROTOTYPES 0
#endif
#include <GLES3/gl32.h>
#include <GLES2/gl2ext.h>

// The desktop functions the GL ES headers do not declare.
typedef void(GL_APIENTRY* VeltaPfnFramebufferTexture3D)(GLenum target, GLenum attachment,
                                                        GLenum textarget, GLuint texture,
                                                        GLint level, GLint zoffset);
typedef void(GL_APIENTRY* VeltaPfnGetQueryObjectui64v)(GLuint id, GLenum pname, GLuint64* params);
typedef void(GL_APIENTRY* VeltaPfnDrawBuffer)(GLenum buf);
typedef void(GL_APIENTRY* VeltaPfnPolygonMode)(GLenum face, GLenum mode);
typedef void(GL_APIENTRY* VeltaPfnClearDepth)(double depth);
typedef void(GL_APIENTRY* VeltaPfnGetTextureParameteriv)(GLuint texture, GLenum pname,
                                                         GLint* params);

// One pointer per GL function; null when the process does not export the name. Callers test
// an entry only where a capability flag does not already keep them away from it.
struct GLEntryPoints
{
#define VELTA_GL_ENTRY(type, name) type name = nullptr;
#include "Runtime/GfxDevice/opengles/GlEntryPointList.h"
#undef VELTA_GL_ENTRY
};

// Finds a GL function by name, or null.
using GlFunctionLookup = void* (*)(const char* name);

// eglGetProcAddress. Nothing is logged for a missing name.
void* LookupGLFunction(const char* name);
