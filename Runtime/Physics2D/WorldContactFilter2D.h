#pragma once

#include <box2d/b2_world_callbacks.h>

// Decides which fixture pairs make contacts: both colliders enabled, at least one dynamic body
// (or a kinematic one with full kinematic contacts, or a sensor), the layer matrix and the
// manager's ignored pairs.
class WorldContactFilter2D : public b2ContactFilter
{
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
};
