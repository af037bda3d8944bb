#pragma once

#include "Runtime/Core/Math/Vector3.h"

class SkinnedMeshRenderer;

namespace Velta
{
class Cloth;
}

// What the skinned meshes and the physics manager reach of the cloth module.
class ICloth
{
public:
    virtual ~ICloth() = default;
    virtual void SetGravity(const Vector3f& gravity) = 0;
    // After a cloth's mesh was skinned: its skinned positions become the cloth's constraints,
    // and with readBackNow the simulated particles are written back at once.
    virtual void SkinningDone(Velta::Cloth& cloth, float* vertices, float* normals,
                              float* tangents, int stride, bool readBackNow) = 0;
    // Before the renderer skins for its cloth: false when the cloth still fits the renderer's
    // mesh, else the cloth is made again from it and the answer is true.
    virtual bool SkinnedMeshChanged(Velta::Cloth& cloth, SkinnedMeshRenderer& renderer) = 0;
    // Waits for this frame's cloth step and lets its renderers upload their vertices.
    virtual void FinishClothStep() = 0;
    virtual void UpdateColliders(Velta::Cloth& cloth) = 0;
    // Fills the cloth step's two player-loop slots.
    virtual void Initialize() = 0;
    virtual void ForgetClothScene() = 0;
    virtual void ReleaseClothScene() = 0;
};
