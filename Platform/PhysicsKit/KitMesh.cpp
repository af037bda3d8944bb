#include "Platform/PhysicsKit/KitMesh.h"

#include "Platform/PhysicsKit/KitBullet.h"
#include "Platform/PhysicsKit/KitErrors.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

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
std::vector<std::uint32_t> KitTriangleMesh::getTriangleIndices() const
{
    return std::vector<std::uint32_t>(m_Indices.begin(), m_Indices.end());
}

namespace
{
constexpr char kCookedMagic[4] = {'V', 'K', 'M', '1'};
constexpr std::size_t kCookedHeaderSize = 16;
// Far above any mesh the engine makes; keeps the size arithmetic away from overflow.
constexpr std::uint32_t kMaxCookedVertices = 1u << 24;
constexpr std::uint32_t kMaxCookedIndices = 1u << 26;

std::vector<std::uint8_t> CookBytes(std::uint32_t kind, const std::vector<KitVec3>& vertices,
                                    const std::vector<std::uint32_t>& indices)
{
    const std::uint32_t header[3] = {kind, static_cast<std::uint32_t>(vertices.size()),
                                     static_cast<std::uint32_t>(indices.size())};
    std::vector<std::uint8_t> bytes(kCookedHeaderSize + vertices.size() * 12 + indices.size() * 4);
    std::memcpy(bytes.data(), kCookedMagic, 4);
    std::memcpy(bytes.data() + 4, header, sizeof(header));
    std::uint8_t* out = bytes.data() + kCookedHeaderSize;
    for (const KitVec3& v : vertices)
    {
        const float xyz[3] = {v.x, v.y, v.z};
        std::memcpy(out, xyz, 12);
        out += 12;
    }
    if (!indices.empty())
        std::memcpy(out, indices.data(), indices.size() * 4);
    return bytes;
}
} // namespace

std::vector<std::uint8_t> KitCookTriangleMeshToBytes(const std::vector<KitVec3>& vertices,
                                                     const std::vector<std::uint32_t>& indices)
{
    return CookBytes(0, vertices, indices);
}

std::vector<std::uint8_t> KitCookConvexMeshToBytes(const std::vector<KitVec3>& points)
{
    return CookBytes(1, points, {});
}

std::vector<std::uint8_t> KitCookMeshToBytes(const KitMeshBase& mesh)
{
    if (const auto* triangles = dynamic_cast<const KitTriangleMesh*>(&mesh))
        return KitCookTriangleMeshToBytes(triangles->getVertices(),
                                          triangles->getTriangleIndices());
    if (const auto* convex = dynamic_cast<const KitConvexMesh*>(&mesh))
        return KitCookConvexMeshToBytes(convex->getVertices());
    return {};
}

KitMeshBase* KitCreateMeshFromBytes(bool convex, const std::uint8_t* data, std::size_t size)
{
    if (!data || size < kCookedHeaderSize)
    {
        VELTA_KIT_INVALID_PARAMETER("CreateKitMeshFromBytes: cooked mesh data is shorter than "
                                    "its header.");
        return nullptr;
    }
    std::uint32_t header[3];
    std::memcpy(header, data + 4, sizeof(header));
    if (std::memcmp(data, kCookedMagic, 4) != 0 || header[0] != (convex ? 1u : 0u))
    {
        VELTA_KIT_INVALID_PARAMETER("CreateKitMeshFromBytes: the data is not a cooked %s mesh.",
                                    convex ? "convex" : "triangle");
        return nullptr;
    }
    const std::uint32_t vertexCount = header[1];
    const std::uint32_t indexCount = header[2];
    if (vertexCount > kMaxCookedVertices || indexCount > kMaxCookedIndices ||
        (convex ? indexCount != 0 : indexCount % 3 != 0) ||
        size != kCookedHeaderSize + std::size_t(vertexCount) * 12 + std::size_t(indexCount) * 4)
    {
        VELTA_KIT_INVALID_PARAMETER("CreateKitMeshFromBytes: cooked mesh counts (%u vertices, %u "
                                    "indices) do not match its %zu bytes.",
                                    vertexCount, indexCount, size);
        return nullptr;
    }
    std::vector<KitVec3> vertices(vertexCount);
    const std::uint8_t* in = data + kCookedHeaderSize;
    for (KitVec3& v : vertices)
    {
        float xyz[3];
        std::memcpy(xyz, in, 12);
        v = {xyz[0], xyz[1], xyz[2]};
        in += 12;
    }
    if (convex)
        return KitConvexMesh::create(vertices);
    std::vector<std::uint32_t> indices(indexCount);
    if (indexCount)
        std::memcpy(indices.data(), in, std::size_t(indexCount) * 4);
    return KitTriangleMesh::create(vertices, indices);
}
} // namespace Velta::Kit
