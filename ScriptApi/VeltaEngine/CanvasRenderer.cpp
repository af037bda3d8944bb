#include "ScriptApi/VeltaEngine/CanvasRenderer.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/Material.h"
#include "ScriptApi/VeltaEngine/Mesh.h"
#include "ScriptApi/VeltaEngine/Texture.h"

#include <algorithm>

namespace VeltaEngine
{
namespace
{
using Self = Quenix::Object*;
} // namespace

void CanvasRenderer::SetColor(const Color& color)
{
    Color local = color;
    InternalCall<"VeltaEngine.CanvasRenderer::INTERNAL_CALL_SetColor(VeltaEngine.CanvasRenderer,VeltaEngine.Color&)",
                 void(Self, Color*)>::Invoke(this, &local);
}

Color CanvasRenderer::GetColor()
{
    return InternalCall<"VeltaEngine.CanvasRenderer::INTERNAL_CALL_GetColor(VeltaEngine.CanvasRenderer,"
                        "VeltaEngine.Color&)",
                        void(Self, Color*)>::InvokeReturningValue(this);
}

void CanvasRenderer::EnableRectClipping(const Rect& rect)
{
    Rect local = rect;
    InternalCall<"VeltaEngine.CanvasRenderer::INTERNAL_CALL_EnableRectClipping(VeltaEngine.CanvasRenderer,"
                 "VeltaEngine.Rect&)",
                 void(Self, Rect*)>::Invoke(this, &local);
}

void CanvasRenderer::DisableRectClipping()
{
    InternalCall<"VeltaEngine.CanvasRenderer::DisableRectClipping()", void(Self)>::Invoke(this);
}

void CanvasRenderer::set_hasPopInstruction(bool value)
{
    InternalCall<"VeltaEngine.CanvasRenderer::set_hasPopInstruction(System.Boolean)", void(Self, bool)>::Invoke(
        this, value);
}

std::int32_t CanvasRenderer::get_materialCount()
{
    return InternalCall<"VeltaEngine.CanvasRenderer::get_materialCount()", std::int32_t(Self)>::Invoke(this);
}

void CanvasRenderer::set_materialCount(std::int32_t value)
{
    InternalCall<"VeltaEngine.CanvasRenderer::set_materialCount(System.Int32)", void(Self, std::int32_t)>::Invoke(
        this, value);
}

void CanvasRenderer::SetMaterial(Material* material, std::int32_t index)
{
    InternalCall<"VeltaEngine.CanvasRenderer::SetMaterial(VeltaEngine.Material,System.Int32)",
                 void(Self, Self, std::int32_t)>::Invoke(this, material, index);
}

void CanvasRenderer::SetMaterialAndTexture(Material* material, Texture* texture)
{
    set_materialCount(std::max(1, get_materialCount()));
    SetMaterial(material, 0);
    SetTexture(texture);
}

void CanvasRenderer::set_popMaterialCount(std::int32_t value)
{
    InternalCall<"VeltaEngine.CanvasRenderer::set_popMaterialCount(System.Int32)", void(Self, std::int32_t)>::Invoke(
        this, value);
}

void CanvasRenderer::SetPopMaterial(Material* material, std::int32_t index)
{
    InternalCall<"VeltaEngine.CanvasRenderer::SetPopMaterial(VeltaEngine.Material,System.Int32)",
                 void(Self, Self, std::int32_t)>::Invoke(this, material, index);
}

void CanvasRenderer::SetTexture(Texture* texture)
{
    InternalCall<"VeltaEngine.CanvasRenderer::SetTexture(VeltaEngine.Texture)", void(Self, Self)>::Invoke(this,
                                                                                                        texture);
}

void CanvasRenderer::SetAlphaTexture(Texture* texture)
{
    InternalCall<"VeltaEngine.CanvasRenderer::SetAlphaTexture(VeltaEngine.Texture)", void(Self, Self)>::Invoke(
        this, texture);
}

void CanvasRenderer::SetMesh(Mesh* mesh)
{
    InternalCall<"VeltaEngine.CanvasRenderer::SetMesh(VeltaEngine.Mesh)", void(Self, Self)>::Invoke(this, mesh);
}

void CanvasRenderer::Clear()
{
    InternalCall<"VeltaEngine.CanvasRenderer::Clear()", void(Self)>::Invoke(this);
}

bool CanvasRenderer::get_cull()
{
    return InternalCall<"VeltaEngine.CanvasRenderer::get_cull()", bool(Self)>::Invoke(this);
}

void CanvasRenderer::set_cull(bool value)
{
    InternalCall<"VeltaEngine.CanvasRenderer::set_cull(System.Boolean)", void(Self, bool)>::Invoke(this, value);
}

std::int32_t CanvasRenderer::get_absoluteDepth()
{
    return InternalCall<"VeltaEngine.CanvasRenderer::get_absoluteDepth()", std::int32_t(Self)>::Invoke(this);
}

bool CanvasRenderer::get_hasMoved()
{
    return InternalCall<"VeltaEngine.CanvasRenderer::get_hasMoved()", bool(Self)>::Invoke(this);
}

void CanvasRenderer::SplitIntoChannelLists(const Quenix::List<UIVertex>& vertices,
                                           const Quenix::List<Vector3>& positions,
                                           const Quenix::List<Color32>& colors, const Quenix::List<Vector2>& uv0S,
                                           const Quenix::List<Vector2>& uv1S, const Quenix::List<Vector3>& normals,
                                           const Quenix::List<Vector4>& tangents,
                                           const Quenix::List<std::int32_t>& indices)
{
    SplitChannelsOnly(vertices, positions, colors, uv0S, uv1S, normals, tangents);
    InternalCall<"VeltaEngine.CanvasRenderer::SplitIndiciesStreamsInternal(System.Object,System.Object)",
                 void(Self, Self)>::Invoke(vertices.Get(), indices.Get());
}

void CanvasRenderer::BuildFromChannelLists(const Quenix::List<UIVertex>& vertices,
                                           const Quenix::List<Vector3>& positions,
                                           const Quenix::List<Color32>& colors, const Quenix::List<Vector2>& uv0S,
                                           const Quenix::List<Vector2>& uv1S, const Quenix::List<Vector3>& normals,
                                           const Quenix::List<Vector4>& tangents,
                                           const Quenix::List<std::int32_t>& indices)
{
    InternalCall<"VeltaEngine.CanvasRenderer::CreateUIVertexStreamInternal(System.Object,System.Object,"
                 "System.Object,System.Object,System.Object,System.Object,System.Object,System.Object)",
                 void(Self, Self, Self, Self, Self, Self, Self, Self)>::Invoke(vertices.Get(), positions.Get(),
                                                                               colors.Get(), uv0S.Get(), uv1S.Get(),
                                                                               normals.Get(), tangents.Get(),
                                                                               indices.Get());
}

void CanvasRenderer::SplitChannelsOnly(const Quenix::List<UIVertex>& vertices, const Quenix::List<Vector3>& positions,
                                       const Quenix::List<Color32>& colors, const Quenix::List<Vector2>& uv0S,
                                       const Quenix::List<Vector2>& uv1S, const Quenix::List<Vector3>& normals,
                                       const Quenix::List<Vector4>& tangents)
{
    InternalCall<"VeltaEngine.CanvasRenderer::SplitUIVertexStreamsInternal(System.Object,System.Object,"
                 "System.Object,System.Object,System.Object,System.Object,System.Object)",
                 void(Self, Self, Self, Self, Self, Self, Self)>::Invoke(vertices.Get(), positions.Get(),
                                                                         colors.Get(), uv0S.Get(), uv1S.Get(),
                                                                         normals.Get(), tangents.Get());
}

const Quenix::ClassInfo& CanvasRenderer::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<CanvasRenderer>("VeltaEngine", "CanvasRenderer");
    return info;
}
} // namespace VeltaEngine
