#include "ScriptApi/VeltaEngine/MeshFilter.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/Mesh.h"

namespace VeltaEngine
{
using Quenix::Ref;

namespace
{
using Self = Quenix::Object*;
using ObjectResult = Ref<Quenix::Object>;

Ref<Mesh> AsMesh(const ObjectResult& result)
{
    return Ref<Mesh>(static_cast<Mesh*>(result.Get()));
}
} // namespace

Ref<Mesh> MeshFilter::get_mesh()
{
    return AsMesh(InternalCall<"VeltaEngine.MeshFilter::get_mesh()", ObjectResult(Self)>::Invoke(this));
}

void MeshFilter::set_mesh(const Ref<Mesh>& value)
{
    InternalCall<"VeltaEngine.MeshFilter::set_mesh(VeltaEngine.Mesh)", void(Self, Self)>::Invoke(
        this, value.Get());
}

Ref<Mesh> MeshFilter::get_sharedMesh()
{
    return AsMesh(
        InternalCall<"VeltaEngine.MeshFilter::get_sharedMesh()", ObjectResult(Self)>::Invoke(this));
}

void MeshFilter::set_sharedMesh(const Ref<Mesh>& value)
{
    InternalCall<"VeltaEngine.MeshFilter::set_sharedMesh(VeltaEngine.Mesh)", void(Self, Self)>::Invoke(
        this, value.Get());
}

const Quenix::ClassInfo& MeshFilter::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<MeshFilter>("VeltaEngine", "MeshFilter");
    return info;
}
} // namespace VeltaEngine
