#include "ScriptApi/VeltaEngine/Graphics.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/Camera.h"
#include "ScriptApi/VeltaEngine/Color.h"
#include "ScriptApi/VeltaEngine/ComputeBuffer.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/Material.h"
#include "ScriptApi/VeltaEngine/Mesh.h"
#include "ScriptApi/VeltaEngine/RenderTexture.h"
#include "ScriptApi/VeltaEngine/Vector2.h"
#include "ScriptApi/VeltaEngine/Vector3.h"

namespace VeltaEngine
{
using Quenix::Ref;
using namespace Quenix::Literals;

namespace
{
using Self = Quenix::Object*;
} // namespace

std::int32_t Graphics::get_MaxDrawMeshInstanceCount()
{
    static const std::int32_t count =
        InternalCall<"VeltaEngine.Graphics::Internal_GetMaxDrawMeshInstanceCount()", std::int32_t()>::Invoke();
    return count;
}

void Graphics::Blit(const Ref<Texture>& source, const Ref<RenderTexture>& dest)
{
    InternalCall<"VeltaEngine.Graphics::Blit(VeltaEngine.Texture,VeltaEngine.RenderTexture)",
                 void(Self, Self)>::Invoke(source.Get(), dest.Get());
}

void Graphics::Blit(const Ref<Texture>& source, const Ref<RenderTexture>& dest, const Ref<Material>& material,
                    std::int32_t pass)
{
    InternalCall<"VeltaEngine.Graphics::Internal_BlitMaterial(VeltaEngine.Texture,VeltaEngine.RenderTexture,"
                 "VeltaEngine.Material,System.Int32,System.Boolean)",
                 void(Self, Self, Self, std::int32_t, bool)>::Invoke(source.Get(), dest.Get(), material.Get(),
                                                                      pass, true);
}

void Graphics::BlitMultiTap(const Ref<Texture>& source, const Ref<RenderTexture>& dest,
                            const Ref<Material>& material, const Quenix::Array<Vector2>& offsets)
{
    InternalCall<"VeltaEngine.Graphics::Internal_BlitMultiTap(VeltaEngine.Texture,VeltaEngine.RenderTexture,"
                 "VeltaEngine.Material,VeltaEngine.Vector2[])",
                 void(Self, Self, Self, Self)>::Invoke(source.Get(), dest.Get(), material.Get(), offsets.Get());
}

void Graphics::Internal_DrawMeshNow2(const Ref<Mesh>& mesh, std::int32_t subMesh, const Matrix4x4& matrix)
{
    Matrix4x4 local = matrix;
    InternalCall<"VeltaEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow2(VeltaEngine.Mesh,System.Int32,"
                 "VeltaEngine.Matrix4x4&)",
                 void(Self, std::int32_t, Matrix4x4*)>::Invoke(mesh.Get(), subMesh, &local);
}

void GL::Vertex3(float x, float y, float z)
{
    InternalCall<"VeltaEngine.GL::Vertex3(System.Single,System.Single,System.Single)",
                 void(float, float, float)>::Invoke(x, y, z);
}

void GL::TexCoord2(float x, float y)
{
    InternalCall<"VeltaEngine.GL::TexCoord2(System.Single,System.Single)", void(float, float)>::Invoke(x, y);
}

void GL::MultiTexCoord2(std::int32_t unit, float x, float y)
{
    InternalCall<"VeltaEngine.GL::MultiTexCoord2(System.Int32,System.Single,System.Single)",
                 void(std::int32_t, float, float)>::Invoke(unit, x, y);
}

void GL::Begin(std::int32_t mode)
{
    InternalCall<"VeltaEngine.GL::BeginInternal(System.Int32)", void(std::int32_t)>::Invoke(mode);
}

void GL::End()
{
    InternalCall<"VeltaEngine.GL::End()", void()>::Invoke();
}

void GL::PushMatrix()
{
    InternalCall<"VeltaEngine.GL::PushMatrix()", void()>::Invoke();
}

void GL::PopMatrix()
{
    InternalCall<"VeltaEngine.GL::PopMatrix()", void()>::Invoke();
}

void GL::LoadIdentity()
{
    InternalCall<"VeltaEngine.GL::LoadIdentity()", void()>::Invoke();
}

void GL::LoadOrtho()
{
    InternalCall<"VeltaEngine.GL::LoadOrtho()", void()>::Invoke();
}

void GL::LoadProjectionMatrix(const Matrix4x4& matrix)
{
    Matrix4x4 local = matrix;
    InternalCall<"VeltaEngine.GL::INTERNAL_CALL_LoadProjectionMatrix(VeltaEngine.Matrix4x4&)",
                 void(Matrix4x4*)>::Invoke(&local);
}

Matrix4x4 GL::GetGPUProjectionMatrix(const Matrix4x4& projection, bool renderIntoTexture)
{
    Matrix4x4 local = projection;
    return InternalCall<"VeltaEngine.GL::INTERNAL_CALL_GetGPUProjectionMatrix(VeltaEngine.Matrix4x4&,System.Boolean,"
                        "VeltaEngine.Matrix4x4&)",
                        void(Matrix4x4*, bool, Matrix4x4*)>::InvokeReturningValue(&local, renderIntoTexture);
}

void GL::Clear(bool clearDepth, bool clearColor, const Color& backgroundColor, float depth)
{
    Color local = backgroundColor;
    InternalCall<"VeltaEngine.GL::INTERNAL_CALL_Internal_Clear(System.Boolean,System.Boolean,"
                 "VeltaEngine.Color&,System.Single)",
                 void(bool, bool, Color*, float)>::Invoke(clearDepth, clearColor, &local, depth);
}

void GL::ClearWithSkybox(bool clearDepth, const Quenix::Ref<Camera>& camera)
{
    InternalCall<"VeltaEngine.GL::ClearWithSkybox(System.Boolean,VeltaEngine.Camera)",
                 void(bool, Quenix::Object*)>::Invoke(clearDepth, camera.Get());
}

void Gizmos::DrawLine(const Vector3& from, const Vector3& to)
{
    Vector3 a = from;
    Vector3 b = to;
    InternalCall<"VeltaEngine.Gizmos::INTERNAL_CALL_DrawLine(VeltaEngine.Vector3&,VeltaEngine.Vector3&)",
                 void(Vector3*, Vector3*)>::Invoke(&a, &b);
}

void Gizmos::DrawSphere(const Vector3& center, float radius)
{
    Vector3 local = center;
    InternalCall<"VeltaEngine.Gizmos::INTERNAL_CALL_DrawSphere(VeltaEngine.Vector3&,System.Single)",
                 void(Vector3*, float)>::Invoke(&local, radius);
}

void Gizmos::set_color(const Color& value)
{
    Color local = value;
    InternalCall<"VeltaEngine.Gizmos::INTERNAL_set_color(VeltaEngine.Color&)", void(Color*)>::Invoke(&local);
}

void Graphics::SetRenderTarget(const Quenix::Ref<RenderTexture>& rt, std::int32_t mipLevel, CubemapFace face,
                               std::int32_t depthSlice)
{
    if (!VeltaEngine::Object::IsAlive(rt.Get()))
    {
        InternalCall<"VeltaEngine.Graphics::Internal_SetNullRT()", void()>::Invoke();
        return;
    }
    SetRenderTarget(rt->get_colorBuffer(), rt->get_depthBuffer(), mipLevel, face, depthSlice);
}

void Graphics::SetRenderTarget(const RenderBuffer& colorBuffer, const RenderBuffer& depthBuffer,
                               std::int32_t mipLevel, CubemapFace face, std::int32_t depthSlice)
{
    RenderBuffer color = colorBuffer;
    RenderBuffer depth = depthBuffer;
    InternalCall<"VeltaEngine.Graphics::Internal_SetRTSimple(VeltaEngine.RenderBuffer&,VeltaEngine.RenderBuffer&,"
                 "System.Int32,VeltaEngine.CubemapFace,System.Int32)",
                 void(RenderBuffer*, RenderBuffer*, std::int32_t, std::int32_t, std::int32_t)>::
        Invoke(&color, &depth, mipLevel, static_cast<std::int32_t>(face), depthSlice);
}

void Graphics::SetRandomWriteTarget(std::int32_t index, const Quenix::Ref<ComputeBuffer>& uav,
                                    bool preserveCounterValue)
{
    if (!uav)
        Quenix::Throw<System::ArgumentNullException>("uav"_qs);
    if (uav->NativeRecord() == nullptr)
        Quenix::Throw<System::ObjectDisposedException>("uav"_qs);
    InternalCall<"VeltaEngine.Graphics::Internal_SetRandomWriteTargetBuffer(System.Int32,VeltaEngine.ComputeBuffer,"
                 "System.Boolean)",
                 void(std::int32_t, Quenix::Object*, bool)>::Invoke(index, uav.Get(), preserveCounterValue);
}

void Graphics::DrawProceduralIndirect(MeshTopology topology, const Quenix::Ref<ComputeBuffer>& bufferWithArgs,
                                      std::int32_t argsOffset)
{
    InternalCall<"VeltaEngine.Graphics::DrawProceduralIndirect(VeltaEngine.MeshTopology,VeltaEngine.ComputeBuffer,"
                 "System.Int32)",
                 void(std::int32_t, Quenix::Object*, std::int32_t)>::Invoke(static_cast<std::int32_t>(topology),
                                                                           bufferWithArgs.Get(), argsOffset);
}

void Graphics::ClearRandomWriteTargets()
{
    InternalCall<"VeltaEngine.Graphics::ClearRandomWriteTargets()", void()>::Invoke();
}

const Quenix::ClassInfo& Graphics::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<Graphics>("VeltaEngine", "Graphics");
    return info;
}

const Quenix::ClassInfo& GL::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<GL>("VeltaEngine", "GL");
    return info;
}

const Quenix::ClassInfo& Gizmos::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<Gizmos>("VeltaEngine", "Gizmos");
    return info;
}
} // namespace VeltaEngine
