#include "Runtime/Scripting/InternalCalls/ImmediateDrawingInternalCalls.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/CameraRender.h"
#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Services/DrawingServices.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshDrawing.h"
#include "Runtime/Scripting/InternalCalls/MaterialInternalCalls.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
// The device primitive of a GL.Begin mode, or -1 for a mode the script API does not have.
int PrimitiveForMode(std::int32_t mode)
{
    constexpr std::uint32_t kValidModes = 0x5B; // 1, 2, 4, 5 and 7
    const std::uint32_t bit = static_cast<std::uint32_t>(mode) - 1u;
    if (bit >= 7u || ((kValidModes >> bit) & 1u) == 0)
        return -1;
    switch (mode)
    {
    case 1:
        return kPrimitiveLines;
    case 2:
        return kPrimitiveLineStrip;
    case 4:
        return kPrimitiveTriangles;
    case 5:
        return kPrimitiveTriangleStrip;
    default:
        return kPrimitiveQuads;
    }
}

Mesh& UnwrapMeshArgument(ScriptingObject* mesh)
{
    Object* native = mesh != nullptr ? ManagedObjectNativePointer(mesh) : nullptr;
    if (native == nullptr || !native->IsDerivedFrom(Mesh::s_TypeRecord))
        ThrowNullReferenceException();
    return *static_cast<Mesh*>(native);
}
} // namespace

void Graphics_INTERNAL_CALL_Internal_DrawMeshNow2(ScriptingObject* mesh, std::int32_t subMesh,
                                                  const Matrix4x4f* matrix)
{
    Mesh& target = UnwrapMeshArgument(mesh);
    const LastImmediatePass& last = GetLastImmediatePass();
    ImmediatePassState pass;
    pass.hasShader = last.shaderInstanceId != 0;
    pass.applied = last.result != -1;
    // The pass records its program, not its channels: the mesh draws with all of its own.
    DrawMeshNowChecked(target, *matrix, subMesh, 1, pass, target.GetChannelMask());
}

std::int32_t Graphics_Internal_GetMaxDrawMeshInstanceCount()
{
    return 1023;
}

void GL_Vertex3(float x, float y, float z)
{
    GetGfxDevice().ImmediateAddVertex(x, y, z);
}

void GL_TexCoord2(float x, float y)
{
    GetGfxDevice().ImmediateSetTexCoordAllUnits(x, y, 0.0f);
}

void GL_MultiTexCoord2(std::int32_t unit, float x, float y)
{
    GetGfxDevice().ImmediateSetTexCoord(unit, x, y, 0.0f);
}

void GL_BeginInternal(std::int32_t mode)
{
    const int primitive = PrimitiveForMode(mode);
    if (primitive < 0)
        RaiseEngineException("Invalid mode for GL.Begin");
    GetGfxDevice().ImmediateBeginPrimitive(static_cast<GfxPrimitiveType>(primitive));
}

void GL_End()
{
    GetGfxDevice().ImmediateEndAndDraw();
}

void GL_PushMatrix()
{
    GLPushMatrix(GetGfxDevice());
}

void GL_PopMatrix()
{
    GLPopMatrix(GetGfxDevice());
}

void GL_LoadIdentity()
{
    GLLoadIdentity(GetGfxDevice());
}

void GL_LoadOrtho()
{
    GLLoadOrtho(GetGfxDevice());
}

void GL_INTERNAL_CALL_LoadProjectionMatrix(const Matrix4x4f* matrix)
{
    GfxDevice& device = GetGfxDevice();
    device.StoreProjectionMatrix(*matrix);
    device.UpdateDerivedMatrices();
}

// The device's own clip conventions: unchanged on GL ES; into a texture, flipped where the
// device does not take GL-style clip space as given.
void GL_INTERNAL_CALL_GetGPUProjectionMatrix(const Matrix4x4f* projection, bool renderIntoTexture,
                                             Matrix4x4f* result)
{
    Matrix4x4f adjusted = *projection;
    const bool asGiven = GetGraphicsCaps().usesMinusOneToOneDepth;
    GetGfxDevice().AdjustProjectionForGpu(adjusted, asGiven, renderIntoTexture && !asGiven);
    *result = adjusted;
}

void Graphics_Internal_SetNullRT()
{
    RenderTexture::BindAsRenderTarget(nullptr, 0, -1, 0, 0);
}

void Graphics_Internal_SetRTSimple(const ScriptRenderBuffer* color, const ScriptRenderBuffer* depth,
                                   std::int32_t mipLevel, std::int32_t face, std::int32_t depthSlice)
{
    if (const char* refused = ValidateSetRenderTargetBuffers(1, color, *depth))
        RaiseArgumentException("%s", refused);
    RenderSurfaceBase* colors[] = {color->surface};
    SetRenderTargetsFromSurfaces(GetGfxDevice(), 1, colors, depth->surface, mipLevel, face, depthSlice, 0);
}

void Graphics_ClearRandomWriteTargets()
{
    GetGfxDevice().ClearRandomWriteTargets();
}

void GL_INTERNAL_CALL_Internal_Clear(bool clearDepth, bool clearColor, const ColorRGBA* color,
                                     float depth)
{
    const std::uint32_t flags = (clearDepth ? kGfxClearDepth | kGfxClearStencil : 0u) |
                                (clearColor ? kGfxClearColor : 0u);
    const float rgba[4] = {color->r, color->g, color->b, color->a};
    ClearActiveRenderTarget(GetGfxDevice(), flags, rgba, depth, 0);
}

// A null or destroyed camera draws nothing.
void GL_ClearWithSkybox(bool clearDepth, ScriptingObject* camera)
{
    Object* native = camera != nullptr ? ManagedObjectNativePointer(camera) : nullptr;
    if (native != nullptr && native->Is<Camera>())
        ClearWithSkyboxFor(clearDepth, *static_cast<Camera*>(native));
}

void Gizmos_INTERNAL_CALL_DrawLine(const Vector3f*, const Vector3f*) {}
void Gizmos_INTERNAL_CALL_DrawSphere(const Vector3f*, float) {}
void Gizmos_INTERNAL_set_color(const ColorRGBA*) {}

void RegisterImmediateDrawingInternalCalls()
{
    static const InternalCallEntry kImmediateDrawingInternalCalls[] = {
        VELTA_INTERNAL_CALL("Graphics", "INTERNAL_CALL_Internal_DrawMeshNow2",
                            Graphics_INTERNAL_CALL_Internal_DrawMeshNow2),
        VELTA_INTERNAL_CALL("Graphics", "Internal_GetMaxDrawMeshInstanceCount",
                            Graphics_Internal_GetMaxDrawMeshInstanceCount),
        VELTA_INTERNAL_CALL("GL", "Vertex3", GL_Vertex3),
        VELTA_INTERNAL_CALL("GL", "TexCoord2", GL_TexCoord2),
        VELTA_INTERNAL_CALL("GL", "MultiTexCoord2", GL_MultiTexCoord2),
        VELTA_INTERNAL_CALL("GL", "BeginInternal", GL_BeginInternal),
        VELTA_INTERNAL_CALL("GL", "End", GL_End),
        VELTA_INTERNAL_CALL("GL", "PushMatrix", GL_PushMatrix),
        VELTA_INTERNAL_CALL("GL", "PopMatrix", GL_PopMatrix),
        VELTA_INTERNAL_CALL("GL", "LoadIdentity", GL_LoadIdentity),
        VELTA_INTERNAL_CALL("GL", "LoadOrtho", GL_LoadOrtho),
        VELTA_INTERNAL_CALL("GL", "INTERNAL_CALL_LoadProjectionMatrix", GL_INTERNAL_CALL_LoadProjectionMatrix),
        VELTA_INTERNAL_CALL("GL", "INTERNAL_CALL_Internal_Clear", GL_INTERNAL_CALL_Internal_Clear),
        VELTA_INTERNAL_CALL("GL", "ClearWithSkybox", GL_ClearWithSkybox),
        VELTA_INTERNAL_CALL("GL", "INTERNAL_CALL_GetGPUProjectionMatrix", GL_INTERNAL_CALL_GetGPUProjectionMatrix),
        VELTA_INTERNAL_CALL("Graphics", "Internal_SetNullRT", Graphics_Internal_SetNullRT),
        VELTA_INTERNAL_CALL("Graphics", "Internal_SetRTSimple", Graphics_Internal_SetRTSimple),
        VELTA_INTERNAL_CALL("Graphics", "ClearRandomWriteTargets", Graphics_ClearRandomWriteTargets),
        VELTA_INTERNAL_CALL("Gizmos", "INTERNAL_CALL_DrawLine", Gizmos_INTERNAL_CALL_DrawLine),
        VELTA_INTERNAL_CALL("Gizmos", "INTERNAL_CALL_DrawSphere", Gizmos_INTERNAL_CALL_DrawSphere),
        VELTA_INTERNAL_CALL("Gizmos", "INTERNAL_set_color", Gizmos_INTERNAL_set_color),
    };
    ScriptingAddInternalCalls(kImmediateDrawingInternalCalls);
}
