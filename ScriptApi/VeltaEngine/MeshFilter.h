#pragma once

#include "ScriptApi/VeltaEngine/Component.h"

namespace VeltaEngine
{
class Mesh;

// The component that hands a mesh to its game object's renderer. `mesh` gives the filter its
// own copy of a shared mesh on first read; `sharedMesh` is the mesh as assigned.
class MeshFilter : public Component
{
    QUENIX_CLASS(MeshFilter, Component);

public:
    MeshFilter() = default;

    Quenix::Ref<Mesh> get_mesh();
    void set_mesh(const Quenix::Ref<Mesh>& value);
    Quenix::Ref<Mesh> get_sharedMesh();
    void set_sharedMesh(const Quenix::Ref<Mesh>& value);
};
} // namespace VeltaEngine
