#include "ScriptApi/VeltaEngine/SkinnedMeshRenderer.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/ComponentQueries.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/Mesh.h"
#include "ScriptApi/VeltaEngine/Transform.h"

namespace VeltaEngine
{
using Quenix::Ref;

namespace
{
using Self = Quenix::Object*;
using ObjectResult = Ref<Quenix::Object>;
} // namespace

Quenix::Array<Ref<Transform>> SkinnedMeshRenderer::get_bones()
{
    return Quenix::Array<Ref<Transform>>(CheckedArrayCast(
        InternalCall<"VeltaEngine.SkinnedMeshRenderer::get_bones()", ObjectResult(Self)>::Invoke(this),
        Transform::StaticClass()));
}

void SkinnedMeshRenderer::set_bones(const Quenix::Array<Ref<Transform>>& value)
{
    InternalCall<"VeltaEngine.SkinnedMeshRenderer::set_bones(VeltaEngine.Transform[])", void(Self, Self)>::Invoke(
        this, value.Get());
}

Ref<Mesh> SkinnedMeshRenderer::get_sharedMesh()
{
    const ObjectResult mesh =
        InternalCall<"VeltaEngine.SkinnedMeshRenderer::get_sharedMesh()", ObjectResult(Self)>::Invoke(this);
    return Ref<Mesh>(static_cast<Mesh*>(mesh.Get()));
}

void SkinnedMeshRenderer::set_sharedMesh(const Ref<Mesh>& value)
{
    InternalCall<"VeltaEngine.SkinnedMeshRenderer::set_sharedMesh(VeltaEngine.Mesh)", void(Self, Self)>::Invoke(
        this, value.Get());
}

void SkinnedMeshRenderer::set_updateWhenOffscreen(bool value)
{
    InternalCall<"VeltaEngine.SkinnedMeshRenderer::set_updateWhenOffscreen(System.Boolean)", void(Self, bool)>::
        Invoke(this, value);
}

const Quenix::ClassInfo& SkinnedMeshRenderer::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<SkinnedMeshRenderer>("VeltaEngine", "SkinnedMeshRenderer");
    return info;
}
} // namespace VeltaEngine
