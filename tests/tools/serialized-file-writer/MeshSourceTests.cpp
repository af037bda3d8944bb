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
