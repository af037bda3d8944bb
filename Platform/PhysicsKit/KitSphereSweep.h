#pragma once

#include "Platform/PhysicsKit/KitScene.h"

namespace Velta::Kit
{
struct KitGeometry;

// A sphere swept against one sphere, capsule or box by conservative advancement over the exact
// point-to-shape distance. False when the target is of another kind (the caller falls back to
// the general sweep) and sets found; found false means no hit.
bool KitSweepSphereAnalytic(const KitVec3& start, float radius, const KitVec3& unitDirection,
                            float distance, const KitGeometry& target,
                            const KitTransform& targetPose, int hitFlags, KitSweepHit& hit,
                            bool& found);
} // namespace Velta::Kit
