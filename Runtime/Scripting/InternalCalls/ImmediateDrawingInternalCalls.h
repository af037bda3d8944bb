#pragma once

#include "Runtime/Scripting/ScriptingObject.h"

#include <cstdint>

class Matrix4x4f;
struct ColorRGBA;
struct ScriptRenderBuffer;
struct Vector3f;

// The immediate-drawing groups of the Graphics family: drawing a mesh now with the pass the
// script set last, GL-style immediate primitives and matrices, clearing the active target, and
// the gizmo calls, which draw nothing in this player. Main thread, on the current device.

// A null or destroyed mesh raises NullReferenceException; nothing is drawn.
void Graphics_INTERNAL_CALL_Internal_DrawMeshNow2(ScriptingObject* mesh, std::int32_t subMesh,
                                                  const Matrix4x4f* matrix);
std::int32_t Graphics_Internal_GetMaxDrawMeshInstanceCount();

void GL_Vertex3(float x, float y, float z);
void GL_TexCoord2(float x, float y);
void GL_MultiTexCoord2(std::int32_t unit, float x, float y);
// Modes 1 lines, 2 line strip, 4 triangles, 5 triangle strip, 7 quads; any other raises
// "Invalid mode for GL.Begin".
void GL_BeginInternal(std::int32_t mode);
void GL_End();
void GL_PushMatrix();
void GL_PopMatrix();
void GL_LoadIdentity();
void GL_LoadOrtho();
void GL_INTERNAL_CALL_LoadProjectionMatrix(const Matrix4x4f* matrix);
void GL_INTERNAL_CALL_Internal_Clear(bool clearDepth, bool clearColor, const ColorRGBA* color,
                                     float depth);
// The projection as the device takes it; unchanged on GL ES.
void GL_INTERNAL_CALL_GetGPUProjectionMatrix(const Matrix4x4f* projection, bool renderIntoTexture,
                                             Matrix4x4f* result);

// The back buffer becomes the target.
void Graphics_Internal_SetNullRT();
// One colour buffer and a depth buffer; buffers that cannot go together raise ArgumentException
// with the reason, and the target stays as it was.
void Graphics_Internal_SetRTSimple(const ScriptRenderBuffer* color, const ScriptRenderBuffer* depth,
                                   std::int32_t mipLevel, std::int32_t face, std::int32_t depthSlice);
void Graphics_ClearRandomWriteTargets();

void Gizmos_INTERNAL_CALL_DrawLine(const Vector3f* from, const Vector3f* to);
void Gizmos_INTERNAL_CALL_DrawSphere(const Vector3f* center, float radius);
void Gizmos_INTERNAL_set_color(const ColorRGBA* color);

void RegisterImmediateDrawingInternalCalls();
