#include "Platform/PhysicsKit/KitMesh.h"

#include "Platform/PhysicsKit/KitBullet.h"
#include "Platform/PhysicsKit/KitErrors.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>

namespace Velta::Kit
{
namespace
{
bool IsDegenerate(const btVector3& a, const btVector3& b, const btVector3& c)
{
    const btVector3 normal = (b - a).cross(c - a);
    const btScalar scale = std::max((b - a).length2(), (c - a).length2());
    return !(normal.length2() > 1e-12f * scale * scale) || scale == 0;
}

// True when the points span a volume: some point lies off the plane of three others.
bool SpansVolume(const btAlignedObjectArray<btVector3>& points)
{
    const btVector3 a = points[0];
    int far = 0;
    for (int i = 1; i < points.size(); ++i)
        if ((points[i] - a).length2() > (points[far] - a).length2())
            far = i;
    const btVector3 ab = points[far] - a;
    const btScalar size = ab.length();
    if (size <= 0)
        return false;
    btVector3 normal(0, 0, 0);
    for (int i = 0; i < points.size(); ++i)
    {
        const btVector3 candidate = ab.cross(points[i] - a);
        if (candidate.length2() > normal.length2())
            normal = candidate;
    }
    if (normal.length() <= 1e-6f * size * size)
        return false;
    normal.normalize();
    for (int i = 0; i < points.size(); ++i)
        if (std::fabs(normal.dot(points[i] - a)) > 1e-5f * size)
            return true;
    return false;
}

// The hull's polygons: faces of the computer's edge structure, coplanar triangles counted once.
unsigned CountFaces(const btConvexHullComputer& hull)
{
    return static_cast<unsigned>(hull.faces.size());
}
} // namespace

void KitMeshBase::release()
{
    if (--m_References == 0)
        delete this;
}

KitTriangleMesh::~KitTriangleMesh() = default;

KitTriangleMesh* KitTriangleMesh::create(const std::vector<KitVec3>& vertices,
                                         const std::vector<std::uint32_t>& indices)
{
    if (vertices.empty() || indices.size() < 3 || indices.size() % 3 != 0)
    {
        VELTA_KIT_INVALID_PARAMETER("PxCooking::createTriangleMesh: mesh has no triangles");
        return nullptr;
    }
    for (const KitVec3& v : vertices)
        if (!KitIsFinite(v))
        {
            VELTA_KIT_INVALID_PARAMETER("PxCooking::createTriangleMesh: vertex is not finite");
            return nullptr;
        }
    auto* mesh = new KitTriangleMesh;
    mesh->m_Vertices = vertices;
    for (std::size_t t = 0; t < indices.size(); t += 3)
    {
        const std::uint32_t i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
        if (i0 >= vertices.size() || i1 >= vertices.size() || i2 >= vertices.size())
        {
            delete mesh;
            VELTA_KIT_INVALID_PARAMETER("PxCooking::createTriangleMesh: index out of range");
            return nullptr;
        }
        if (IsDegenerate(ToBullet(vertices[i0]), ToBullet(vertices[i1]), ToBullet(vertices[i2])))
            continue;
        mesh->m_Indices.insert(mesh->m_Indices.end(),
                               {static_cast<int>(i0), static_cast<int>(i1), static_cast<int>(i2)});
        mesh->m_Remap.push_back(static_cast<std::uint32_t>(t / 3));
    }
    if (mesh->m_Remap.empty())
    {
        delete mesh;
        VELTA_KIT_INVALID_PARAMETER("PxCooking::createTriangleMesh: all triangles are degenerate");
        return nullptr;
    }
    mesh->m_Array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(mesh->m_Remap.size()), mesh->m_Indices.data(), 3 * sizeof(int),
        static_cast<int>(mesh->m_Vertices.size()), &mesh->m_Vertices[0].x, sizeof(KitVec3));
    mesh->m_Shape = std::make_unique<btBvhTriangleMeshShape>(mesh->m_Array.get(), true);
    return mesh;
}

unsigned KitTriangleMesh::sourceFace(int triangle) const
{
    return triangle >= 0 && static_cast<std::size_t>(triangle) < m_Remap.size() ? m_Remap[triangle]
                                                                                 : 0xFFFFFFFFu;
}

KitConvexMesh* KitConvexMesh::create(const std::vector<KitVec3>& points)
{
    for (const KitVec3& p : points)
        if (!KitIsFinite(p))
        {
            VELTA_KIT_INVALID_PARAMETER("PxCooking::createConvexMesh: point is not finite");
            return nullptr;
        }
    btConvexHullComputer hull;
    if (points.size() >= 4)
        hull.compute(&points[0].x, sizeof(KitVec3), static_cast<int>(points.size()), 0, 0);
    if (hull.vertices.size() < 4 || hull.faces.size() < 4 || !SpansVolume(hull.vertices))
    {
        VELTA_KIT_INVALID_PARAMETER(
            "PxCooking::createConvexMesh: the points are coplanar or coincident");
        return nullptr;
    }
    // Past the limits the hull keeps the points farthest from its centre, fewer each round
    // until both its vertices and its polygons fit.
    std::vector<btVector3> vertices(hull.vertices.size());
    for (int i = 0; i < hull.vertices.size(); ++i)
        vertices[i] = hull.vertices[i];
    btVector3 centre(0, 0, 0);
    for (const btVector3& v : vertices)
        centre += v;
    centre /= static_cast<btScalar>(vertices.size());
    std::sort(vertices.begin(), vertices.end(),
              [&centre](const btVector3& a, const btVector3& b)
              { return (a - centre).length2() > (b - centre).length2(); });
    std::size_t count = std::min<std::size_t>(vertices.size(), kMaxVertices);
    for (int round = 0; round < 32; ++round)
    {
        if (count == static_cast<std::size_t>(hull.vertices.size()) &&
            static_cast<unsigned>(hull.faces.size()) <= kMaxVertices)
            break;
        hull.compute(&vertices[0].x(), sizeof(btVector3), static_cast<int>(count), 0, 0);
        if (static_cast<unsigned>(hull.faces.size()) <= kMaxVertices &&
            static_cast<unsigned>(hull.vertices.size()) <= kMaxVertices)
            break;
        count = std::max<std::size_t>(4, count * 9 / 10);
    }
    auto* mesh = new KitConvexMesh;
    for (int i = 0; i < hull.vertices.size(); ++i)
        mesh->m_Vertices.push_back(FromBullet(hull.vertices[i]));
    mesh->m_Polygons = CountFaces(hull);
    return mesh;
}
} // namespace Velta::Kit
