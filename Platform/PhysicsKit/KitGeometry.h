#pragma once

#include "Platform/PhysicsKit/KitMath.h"

namespace Velta::Kit
{
enum class KitGeometryType
{
    Sphere,
    Capsule,
    Box,
};

// A shape's geometry. Capsules lie along the x axis, as the kit's do: a cylinder of twice the
// half height between two hemispheres of the radius.
struct KitGeometry
{
    KitGeometryType type = KitGeometryType::Sphere;
    KitVec3 halfExtents;  // box
    float radius = 0;     // sphere, capsule
    float halfHeight = 0; // capsule

    static KitGeometry Sphere(float radius) { return {KitGeometryType::Sphere, {}, radius, 0}; }
    static KitGeometry Box(KitVec3 halfExtents)
    {
        return {KitGeometryType::Box, halfExtents, 0, 0};
    }
    static KitGeometry Capsule(float radius, float halfHeight)
    {
        return {KitGeometryType::Capsule, {}, radius, halfHeight};
    }
    // Positive finite sizes (a capsule's half height may be zero).
    bool isValid() const;
};
} // namespace Velta::Kit
