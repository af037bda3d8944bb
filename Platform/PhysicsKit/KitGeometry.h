#pragma once

#include "Platform/PhysicsKit/KitMath.h"

namespace Velta::Kit
{
enum class KitGeometryType
{
    Sphere,
    Capsule,
    Box,
    TriangleMesh,
    ConvexMesh,
    HeightField,
};

class KitTriangleMesh;
class KitConvexMesh;
class KitHeightField;

// A shape's geometry. Capsules lie along the x axis, as the kit's do: a cylinder of twice the
// half height between two hemispheres of the radius.
struct KitGeometry
{
    KitGeometryType type = KitGeometryType::Sphere;
    KitVec3 halfExtents;  // box
    float radius = 0;     // sphere, capsule
    float halfHeight = 0; // capsule
    // Meshes, scaled along the mesh's axes; the shape holds a reference to its mesh.
    KitTriangleMesh* triangleMesh = nullptr;
    KitConvexMesh* convexMesh = nullptr;
    KitVec3 meshScale{1, 1, 1};
    // Height fields: the sample heights times the height scale, rows and columns apart by
    // their scales.
    KitHeightField* heightField = nullptr;
    float heightScale = 1, rowScale = 1, columnScale = 1;

    static KitGeometry Sphere(float radius) { return {KitGeometryType::Sphere, {}, radius, 0}; }
    static KitGeometry Box(KitVec3 halfExtents)
    {
        return {KitGeometryType::Box, halfExtents, 0, 0};
    }
    static KitGeometry Capsule(float radius, float halfHeight)
    {
        return {KitGeometryType::Capsule, {}, radius, halfHeight};
    }
    static KitGeometry TriangleMesh(KitTriangleMesh* mesh, KitVec3 scale = {1, 1, 1})
    {
        KitGeometry geometry{KitGeometryType::TriangleMesh, {}, 0, 0};
        geometry.triangleMesh = mesh;
        geometry.meshScale = scale;
        return geometry;
    }
    static KitGeometry ConvexMesh(KitConvexMesh* mesh, KitVec3 scale = {1, 1, 1})
    {
        KitGeometry geometry{KitGeometryType::ConvexMesh, {}, 0, 0};
        geometry.convexMesh = mesh;
        geometry.meshScale = scale;
        return geometry;
    }
    static KitGeometry HeightField(KitHeightField* field, float heightScale, float rowScale,
                                   float columnScale)
    {
        KitGeometry geometry{KitGeometryType::HeightField, {}, 0, 0};
        geometry.heightField = field;
        geometry.heightScale = heightScale;
        geometry.rowScale = rowScale;
        geometry.columnScale = columnScale;
        return geometry;
    }
    // Positive finite sizes (a capsule's half height may be zero).
    bool isValid() const;
};
} // namespace Velta::Kit
