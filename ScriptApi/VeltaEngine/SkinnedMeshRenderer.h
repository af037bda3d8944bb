#pragma once

#include "ScriptApi/VeltaEngine/Renderer.h"

namespace VeltaEngine
{
class Mesh;
class Transform;

// The renderer that skins its mesh by a list of bone transforms.
class SkinnedMeshRenderer : public Renderer
{
    QUENIX_CLASS(SkinnedMeshRenderer, Renderer);

public:
    SkinnedMeshRenderer() = default;

    // A new array with one element per bone slot, null where the bone is missing.
    Quenix::Array<Quenix::Ref<Transform>> get_bones();
    // Null empties the bone list.
    void set_bones(const Quenix::Array<Quenix::Ref<Transform>>& value);
    Quenix::Ref<Mesh> get_sharedMesh();
    void set_sharedMesh(const Quenix::Ref<Mesh>& value);
    // Whether skinning runs while the renderer is not visible.
    void set_updateWhenOffscreen(bool value);
};
} // namespace VeltaEngine
