#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SubMesh.h"
#include "tests/tools/serialized-file-writer/SerializedFileSourceFixture.h"

#include <gtest/gtest.h>

// Meshes of the writer's shapes are written whole and read back with their geometry; the
// compressed one through its compressed block.
TEST_F(SerializedFileSourceTest, MeshShapesReadBackWithTheirGeometry)
{
    ASSERT_EQ(Run("{\"objects\": ["
                  "{\"pathID\": 1, \"class\": \"Mesh\", \"fields\": {\"m_Name\": \"Cube\"}, "
                  "\"mesh\": {\"shape\": \"cube\"}},"
                  "{\"pathID\": 2, \"class\": \"Mesh\", \"mesh\": {\"shape\": \"sphere\", "
                  "\"compression\": 2}},"
                  "{\"pathID\": 3, \"class\": \"Mesh\", \"mesh\": {\"shape\": \"quad\"}}]}"),
              "");
    const Mesh& cube = ReadBack<Mesh>("out", 1);
    EXPECT_STREQ(cube.GetName(), "Cube");
    EXPECT_EQ(cube.GetVertexCount(), 24u);
    EXPECT_EQ(cube.GetTotalIndexCount(), 36u);
    EXPECT_EQ(cube.GetBounds().m_Extent, Vector3f(0.5f, 0.5f, 0.5f));
    const Mesh& sphere = ReadBack<Mesh>("out", 2);
    EXPECT_EQ(sphere.m_MeshCompression, 2);
    EXPECT_EQ(sphere.GetVertexCount(), 9u * 17u);
    EXPECT_EQ(sphere.GetTotalIndexCount(), 8u * 16u * 6u);
    EXPECT_EQ(ReadBack<Mesh>("out", 3).GetPrimitiveCount(), 2u);
}

TEST_F(SerializedFileSourceTest, MeshMembersAreChecked)
{
    EXPECT_NE(Run("{\"objects\": [{\"pathID\": 1, \"class\": \"Mesh\", \"mesh\": {\"shape\": "
                  "\"torus\"}}]}")
                  .find("unknown \"shape\" \"torus\""),
              std::string::npos);
    EXPECT_NE(Run("{\"objects\": [{\"pathID\": 1, \"class\": \"GameObject\", \"mesh\": {\"shape\": "
                  "\"cube\"}}]}")
                  .find("a \"mesh\" is given only to a Mesh"),
              std::string::npos);
}

namespace
{
struct Triangle
{
    Vector3f a, b, c;
    Vector3f Normal() const { return Cross(b - a, c - a); }
};

std::vector<Triangle> TrianglesOf(const Mesh& mesh)
{
    std::vector<float> positions(3 * mesh.GetVertexCount());
    mesh.ExtractPositions(positions.data());
    dynamic_array<std::int32_t> indices(kMemTempAlloc);
    mesh.GetTriangles(0, indices);
    auto at = [&](std::int32_t i) {
        return Vector3f(positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]);
    };
    std::vector<Triangle> triangles;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3)
        triangles.push_back({at(indices[t]), at(indices[t + 1]), at(indices[t + 2])});
    return triangles;
}
} // namespace

// The light volumes hold what they must light: the unit sphere for the two point light meshes,
// the unit cone for the spot light's pyramid; every face is wound as the cube's faces are
// (facing away from the inside), so that culling the back keeps the near side.
TEST_F(SerializedFileSourceTest, LightVolumeShapesEncloseTheirUnitVolumesFacingOutward)
{
    ASSERT_EQ(Run("{\"objects\": ["
                  "{\"pathID\": 1, \"class\": \"Mesh\", \"mesh\": {\"shape\": \"cube\"}},"
                  "{\"pathID\": 2, \"class\": \"Mesh\", \"mesh\": {\"shape\": \"icosahedron\"}},"
                  "{\"pathID\": 3, \"class\": \"Mesh\", \"mesh\": {\"shape\": \"icosphere\"}},"
                  "{\"pathID\": 4, \"class\": \"Mesh\", \"mesh\": {\"shape\": \"pyramid\"}}]}"),
              "");
    const struct
    {
        std::int64_t pathId;
        std::size_t faces;
        Vector3f inside;
    } kCases[] = {{1, 12, Vector3f(0, 0, 0)},
                  {2, 20, Vector3f(0, 0, 0)},
                  {3, 320, Vector3f(0, 0, 0)},
                  {4, 6, Vector3f(0, 0, 0.6f)}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pathId);
        const std::vector<Triangle> triangles = TrianglesOf(ReadBack<Mesh>("out", c.pathId));
        ASSERT_EQ(triangles.size(), c.faces);
        for (const Triangle& t : triangles)
        {
            const Vector3f n = Normalize(t.Normal());
            EXPECT_GT(Dot(n, (t.a + t.b + t.c) / 3.0f - c.inside), 0.0f) << "faces outward";
            if (c.pathId == 2 || c.pathId == 3)
            {
                const float distance = Dot(n, t.a);
                EXPECT_GE(distance, 0.9999f) << "the unit sphere stays inside";
                EXPECT_LE(distance, 1.3f) << "tight around it";
            }
        }
    }
    // The cone of half-angle 45 degrees (tan 1) of a spot light of range 1 fits the pyramid:
    // its apex is the origin and the circle of radius 1 at z = 1 lies in its base.
    const Mesh& pyramid = ReadBack<Mesh>("out", 4);
    EXPECT_EQ(pyramid.GetBounds().GetMin(), Vector3f(-1, -1, 0));
    EXPECT_EQ(pyramid.GetBounds().GetMax(), Vector3f(1, 1, 1));
}
