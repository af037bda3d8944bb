#pragma once

#include "Platform/PhysicsKit/KitMath.h"

#include <cstdint>
#include <memory>
#include <vector>

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace Velta::Kit
{
// Cooked collision meshes, shared by the shapes that use them: each shape holds a reference,
// released with the shape.
class KitMeshBase
{
public:
    KitMeshBase(const KitMeshBase&) = delete;
    KitMeshBase& operator=(const KitMeshBase&) = delete;
    void acquireReference() { ++m_References; }
    void release();
    int getReferenceCount() const { return m_References; }

protected:
    KitMeshBase() = default;
    virtual ~KitMeshBase() = default;

private:
    int m_References = 1;
};

// Triangles in a bounding-volume tree. Degenerate triangles (repeated or collinear corners)
// are dropped; the remap table gives each kept triangle's index in the source.
class KitTriangleMesh final : public KitMeshBase
{
public:
    // Null, with an invalid-parameter error, when the input is empty, has indices out of range
    // or non-finite vertices, or no triangle survives.
    static KitTriangleMesh* create(const std::vector<KitVec3>& vertices,
                                   const std::vector<std::uint32_t>& indices);
    unsigned getNbTriangles() const { return static_cast<unsigned>(m_Remap.size()); }
    unsigned getNbVertices() const { return static_cast<unsigned>(m_Vertices.size()); }
    const std::vector<std::uint32_t>& getTrianglesRemap() const { return m_Remap; }
    btBvhTriangleMeshShape* bulletShape() const { return m_Shape.get(); }
    // The source face of a triangle that a query hit.
    unsigned sourceFace(int triangle) const;
    const std::vector<KitVec3>& getVertices() const { return m_Vertices; }
    // The kept triangles' corners, three per triangle.
    std::vector<std::uint32_t> getTriangleIndices() const;

private:
    KitTriangleMesh() = default;
    ~KitTriangleMesh() override;

    std::vector<KitVec3> m_Vertices;
    std::vector<int> m_Indices;
    std::vector<std::uint32_t> m_Remap;
    std::unique_ptr<btTriangleIndexVertexArray> m_Array;
    std::unique_ptr<btBvhTriangleMeshShape> m_Shape;
};

// The convex hull of a point set, within the kit's limits of 255 vertices and polygons.
class KitConvexMesh final : public KitMeshBase
{
public:
    static constexpr unsigned kMaxVertices = 255;
    // Null, with an invalid-parameter error, for fewer than four distinct points, points that
    // span no volume or non-finite points. Larger hulls are reduced to the vertex limit.
    static KitConvexMesh* create(const std::vector<KitVec3>& points);
    const std::vector<KitVec3>& getVertices() const { return m_Vertices; }
    unsigned getNbPolygons() const { return m_Polygons; }

private:
    KitConvexMesh() = default;
    ~KitConvexMesh() override = default;

    std::vector<KitVec3> m_Vertices;
    unsigned m_Polygons = 0;
};

// The kit's cooked form of a mesh: a 16-byte header {"VKM1", kind (0 triangles, 1 convex),
// vertex count, index count}, the vertices as three floats each, then the indices, all in the
// machine's byte order. Creating a mesh from it validates it as the mesh's own creation does.
std::vector<std::uint8_t> KitCookTriangleMeshToBytes(const std::vector<KitVec3>& vertices,
                                                     const std::vector<std::uint32_t>& indices);
std::vector<std::uint8_t> KitCookConvexMeshToBytes(const std::vector<KitVec3>& points);
// The cooked form of an existing mesh (its kept triangles, or its hull's vertices).
std::vector<std::uint8_t> KitCookMeshToBytes(const KitMeshBase& mesh);
// Null, with an invalid-parameter error naming what was wrong, for bytes that are not a cooked
// mesh of the asked kind or whose mesh cannot be made.
KitMeshBase* KitCreateMeshFromBytes(bool convex, const std::uint8_t* data, std::size_t size);
} // namespace Velta::Kit
