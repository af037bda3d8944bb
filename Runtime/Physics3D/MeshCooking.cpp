#include "Runtime/Physics3D/MeshCooking.h"

#include "Platform/PhysicsKit/KitMesh.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SubMesh.h"
#include "Runtime/Meshes/TriangleStrips.h"
#include "Runtime/Physics3D/MemoryStream.h"
#include "Runtime/Player/WeldVertices.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace Velta::Kit;

namespace
{
// Hulls keep at most this many vertices, as the kit's cooker limits them.
constexpr std::size_t kHullVertexLimit = 256;

const char* TopologyName(std::int32_t topology)
{
    switch (topology)
    {
    case 0:
        return "Triangles";
    case 1:
        return "TriangleStrip";
    case 2:
        return "Quads";
    case 3:
        return "Lines";
    case 4:
        return "LineStrip";
    case 5:
        return "Points";
    default:
        return "Unknown type";
    }
}

void ErrorAboutMesh(const basic_string& text, const Mesh& mesh)
{
    const basic_string message = text + " " + DescribeMeshForMessage(mesh);
    ErrorStringObject(message.c_str(), mesh.GetInstanceID());
}

bool ExtractPositions(const Mesh& mesh, dynamic_array<Vector3f>& positions)
{
    const std::uint32_t count = mesh.GetVertexCount();
    positions.Resize(count);
    mesh.ExtractPositions(&positions[0].x);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const Vector3f& p = positions[i];
        if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
            continue;
        ErrorAboutMesh(FormatString("Failed extracting collision mesh because vertex at index %i "
                                    "contains a non-finite value (%f, %f, %f).",
                                    int(i), p.x, p.y, p.z),
                       mesh);
        return false;
    }
    return true;
}

bool AppendSubMeshTriangles(const Mesh& mesh, std::uint32_t subMesh,
                            dynamic_array<std::uint16_t>& indices)
{
    std::uint32_t count = 0;
    const std::uint16_t* source = mesh.GetSubMeshIndices(subMesh, count);
    if (source == nullptr)
    {
        ErrorAboutMesh(FormatString("Failed getting triangles. Submesh %u has no indices.", subMesh),
                       mesh);
        return false;
    }
    const std::int32_t topology = mesh.GetSubMesh(subMesh).topology;
    if (topology == kPrimitiveTriangles)
    {
        // A stored range whose count is no multiple of three ends in a partial triangle.
        const std::uint32_t whole = count - count % 3;
        for (std::uint32_t i = 0; i < whole; ++i)
            indices.PushBack(source[i]);
        return true;
    }
    if (topology == kPrimitiveTriangleStrip)
    {
        AppendStripAsTriangles16(source, count, indices);
        return true;
    }
    basic_string text = FormatString("Failed to extract collision data: Submesh %u uses unsupported "
                                     "primitive type \"%s\". Please use either \"%s\" or \"%s\".",
                                     subMesh, TopologyName(topology), "TriangleStrip", "Triangles");
    if (topology == kPrimitiveQuads)
        text += " Please make sure you have unchecked \"Keep Quads\" on your model's Import "
                "Settings.";
    ErrorAboutMesh(text, mesh);
    return false;
}

// Stored index data may name vertices the mesh does not have.
bool IndicesInRange(const Mesh& mesh, const dynamic_array<std::uint16_t>& indices,
                    std::uint32_t vertexCount)
{
    for (std::size_t i = 0; i < indices.size(); ++i)
    {
        if (indices[i] < vertexCount)
            continue;
        ErrorAboutMesh(FormatString("Failed extracting collision mesh because index %u refers to "
                                    "vertex %u, past the mesh's %u vertices.",
                                    unsigned(i), unsigned(indices[i]), vertexCount),
                       mesh);
        return false;
    }
    return true;
}

void Weld(dynamic_array<Vector3f>& positions, dynamic_array<std::uint16_t>& indices,
          dynamic_array<std::uint16_t>& remap)
{
    if (WeldVertices(positions, nullptr, indices, remap))
        return;
    // Nothing merged: every vertex keeps its own index.
    remap.Resize(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i)
        remap[i] = std::uint16_t(i);
}

std::vector<KitVec3> ToKit(const dynamic_array<Vector3f>& positions)
{
    std::vector<KitVec3> points(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i)
        points[i] = {positions[i].x, positions[i].y, positions[i].z};
    return points;
}

std::vector<std::uint8_t> CookTriangles(const dynamic_array<Vector3f>& positions,
                                        const dynamic_array<std::uint16_t>& indices,
                                        bool flipNormals)
{
    std::vector<std::uint32_t> triangles(indices.begin(), indices.end());
    if (flipNormals)
        for (std::size_t t = 0; t + 2 < triangles.size(); t += 3)
            std::swap(triangles[t + 1], triangles[t + 2]);
    KitTriangleMesh* mesh = KitTriangleMesh::create(ToKit(positions), triangles);
    if (mesh == nullptr)
        return {};
    std::vector<std::uint8_t> bytes = KitCookMeshToBytes(*mesh);
    mesh->release();
    return bytes;
}

// Every hull vertex moves away from the hull's centre by the skin width.
void InflateHull(std::vector<KitVec3>& vertices, float skinWidth)
{
    KitVec3 centre{0, 0, 0};
    for (const KitVec3& v : vertices)
        centre = {centre.x + v.x, centre.y + v.y, centre.z + v.z};
    const float n = float(vertices.size());
    centre = {centre.x / n, centre.y / n, centre.z / n};
    for (KitVec3& v : vertices)
    {
        const KitVec3 d{v.x - centre.x, v.y - centre.y, v.z - centre.z};
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (length > 0)
        {
            const float s = (length + skinWidth) / length;
            v = {centre.x + d.x * s, centre.y + d.y * s, centre.z + d.z * s};
        }
    }
}

std::vector<std::uint8_t> CookHull(const Mesh& mesh, const dynamic_array<Vector3f>& positions,
                                   bool inflate, float skinWidth)
{
    KitConvexMesh* hull = KitConvexMesh::create(ToKit(positions));
    if (hull == nullptr || hull->getVertices().size() > kHullVertexLimit)
    {
        if (hull != nullptr)
            hull->release();
        ErrorStringObject(
            FormatString("Failed to create Convex Mesh from source mesh \"%s\". Source mesh is "
                         "likely have too many smooth surface regions. Please reduce the surface "
                         "smoothness of the source mesh. Alternatively turn on Inflate Mesh and "
                         "increase the Skin Width sufficiently for this mesh.",
                         mesh.GetName())
                .c_str(),
            mesh.GetInstanceID());
        return {};
    }
    std::vector<KitVec3> vertices = hull->getVertices();
    hull->release();
    if (inflate)
        InflateHull(vertices, skinWidth);
    return KitCookConvexMeshToBytes(vertices);
}
} // namespace

bool ExtractCollisionData(const Mesh& mesh, dynamic_array<Vector3f>& positions,
                          dynamic_array<std::uint16_t>& indices,
                          dynamic_array<std::uint16_t>& remap)
{
    const std::uint32_t vertexCount = mesh.GetVertexCount();
    if (vertexCount == 0)
        return false;
    if (mesh.GetVertexData().GetData() == nullptr ||
        !mesh.GetVertexData().HasChannel(kVertexChannelPosition))
    {
        ErrorAboutMesh("CollisionMeshData couldn't be created because the mesh has been marked as "
                       "non-accessible.",
                       mesh);
        return false;
    }
    if (!ExtractPositions(mesh, positions))
        return false;
    indices.Clear();
    for (std::uint32_t subMesh = 0; subMesh < mesh.GetSubMeshCount(); ++subMesh)
        if (!AppendSubMeshTriangles(mesh, subMesh, indices))
            return false;
    if (!IndicesInRange(mesh, indices, vertexCount))
        return false;
    Weld(positions, indices, remap);
    return true;
}

basic_string DescribeMeshForMessage(const Mesh& mesh)
{
    // Meshes record no owning object here, so the description starts at the asset path.
    return basic_string("Mesh asset path \"\" Mesh name \"") + mesh.GetName() + "\"";
}

bool CookMeshToStream(const Mesh& mesh, bool convex, bool inflate, const Matrix4x4f& matrix,
                      std::uint32_t transformType, float skinWidth, MemoryStream& stream)
{
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<std::uint16_t> indices(kMemTempAlloc);
    dynamic_array<std::uint16_t> remap(kMemTempAlloc);
    if (!ExtractCollisionData(mesh, positions, indices, remap))
        return false;
    if (transformType != 0)
        for (Vector3f& p : positions)
            p = matrix.MultiplyPoint3(p);
    const std::vector<std::uint8_t> bytes =
        convex ? CookHull(mesh, positions, inflate, skinWidth)
               : CookTriangles(positions, indices, (transformType & 0x4) != 0);
    if (bytes.empty())
        return false;
    stream.Write(bytes.data(), std::uint32_t(bytes.size()));
    return true;
}

KitMeshBase* CookKitMesh(const Mesh& mesh, bool convex, bool inflate, const Matrix4x4f& matrix,
                         std::uint32_t transformType, float skinWidth)
{
    MemoryStream stream(nullptr, 0, kMemTempAlloc);
    if (!CookMeshToStream(mesh, convex, inflate, matrix, transformType, skinWidth, stream))
        return nullptr;
    return KitCreateMeshFromBytes(convex, stream.GetData(), stream.GetWrittenSize());
}

void CookMeshToBytes(const Mesh& mesh, bool convex, bool inflate, bool /*alternatePlatform*/,
                     dynamic_array<std::uint8_t>& bytes)
{
    MemoryStream stream(nullptr, 0, kMemTempAlloc);
    // Cooking outside a collider inflates by the manager's cooking skin width.
    if (!CookMeshToStream(mesh, convex, inflate, Matrix4x4f::identity, 0, 0.01f, stream))
    {
        bytes.Clear();
        return;
    }
    bytes.Resize(stream.GetWrittenSize());
    std::memcpy(bytes.data(), stream.GetData(), stream.GetWrittenSize());
}
