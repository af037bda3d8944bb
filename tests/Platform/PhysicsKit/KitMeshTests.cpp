#include "Platform/PhysicsKit/KitMesh.h"

#include "Platform/PhysicsKit/KitErrors.h"
#include "Platform/PhysicsKit/KitGeometry.h"
#include "tests/Platform/PhysicsKit/KitTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Velta::Kit::Test
{
namespace
{
// A 20 m square floor at y = 0 of two triangles, after a degenerate one and one with a repeated
// corner that cooking drops.
KitTriangleMesh* CookFloor()
{
    const std::vector<KitVec3> vertices = {
        {-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}, {0, 0, 0}, {5, 0, 5}};
    const std::vector<std::uint32_t> indices = {0, 4, 2, 0, 2, 1, 3, 3, 1, 0, 3, 2};
    return KitTriangleMesh::create(vertices, indices);
}

std::vector<KitVec3> CubeCorners(float half)
{
    std::vector<KitVec3> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back({i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half});
    return corners;
}
} // namespace

TEST(KitMesh, CookingDropsDegenerateTrianglesAndKeepsTheirSourceFaces)
{
    KitTestWorld world;
    KitTriangleMesh* mesh = CookFloor();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getNbTriangles(), 2u);
    EXPECT_EQ(mesh->getTrianglesRemap(), (std::vector<std::uint32_t>{1, 3}));
    EXPECT_EQ(mesh->sourceFace(1), 3u);
    EXPECT_EQ(mesh->sourceFace(7), 0xFFFFFFFFu);
    mesh->release();
    EXPECT_TRUE(world.errors.codes.empty());
}

TEST(KitMesh, UnusableInputCooksNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        std::vector<KitVec3> vertices;
        std::vector<std::uint32_t> indices;
    };
    const Case cases[] = {
        {"no triangles", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}},
        {"index out of range", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 3}},
        {"not finite", {{0, 0, 0}, {nan, 0, 0}, {0, 1, 0}}, {0, 1, 2}},
        {"only degenerate", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 2}},
        {"ragged index list", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KitTestWorld world;
        EXPECT_EQ(KitTriangleMesh::create(c.vertices, c.indices), nullptr);
        ASSERT_EQ(world.errors.codes.size(), 1u);
        EXPECT_EQ(world.errors.codes[0], kKitInvalidParameter);
    }
    const std::vector<std::vector<KitVec3>> hulls = {
        {},
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0.5f, 0, 0.5f}},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, nan}},
    };
    for (const auto& points : hulls)
    {
        KitTestWorld world;
        EXPECT_EQ(KitConvexMesh::create(points), nullptr) << points.size();
        EXPECT_EQ(world.errors.codes.size(), 1u);
    }
}

// A box dropped on the cooked floor rests on it; a ray down hits the floor's top.
TEST(KitMesh, BodiesRestOnATriangleMeshAndRaysHitIt)
{
    KitTestWorld world;
    KitTriangleMesh* mesh = CookFloor();
    ASSERT_NE(mesh, nullptr);
    world.Static(KitGeometry::TriangleMesh(mesh, {1, 2, 1}), {0, 0, 0});
    mesh->release(); // the shape keeps it
    KitRigidDynamic& box = world.Dynamic(KitGeometry::Box({0.5f, 0.5f, 0.5f}), {1, 3, 1});
    world.Step(200);
    EXPECT_NEAR(box.getGlobalPose().p.y, 0.5f, 0.03f);
    KitRaycastHit hit;
    ASSERT_TRUE(world.scene->raycast({-5, 4, -5}, {0, -1, 0}, 10, hit));
    EXPECT_NEAR(hit.distance, 4, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    EXPECT_TRUE(world.errors.codes.empty());
}

// The hull of a cube's corners and points inside it is the cube; as a 1 kg body it falls onto
// a floor and rests at its half size, scaled.
TEST(KitMesh, ConvexHullIsTheCubeAndRestsLikeOne)
{
    KitTestWorld world;
    std::vector<KitVec3> points = CubeCorners(0.5f);
    points.push_back({0.1f, 0.2f, -0.3f});
    points.push_back({0, 0, 0});
    KitConvexMesh* hull = KitConvexMesh::create(points);
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->getVertices().size(), 8u);
    world.Static(KitGeometry::Box({10, 0.5f, 10}), {0, -0.5f, 0});
    KitRigidDynamic& body =
        world.Dynamic(KitGeometry::ConvexMesh(hull, {1, 0.5f, 1}), {0, 2, 0});
    hull->release();
    world.Step(250);
    EXPECT_NEAR(body.getGlobalPose().p.y, 0.25f, 0.03f);
    EXPECT_TRUE(world.errors.codes.empty());
}

// Hulls sweep and overlap like the convex shapes they are; a triangle mesh, which has no
// inside, is refused as a query geometry.
TEST(KitMesh, HullsAreQueryGeometriesAndTriangleMeshesAreRefused)
{
    KitTestWorld world;
    world.Static(KitGeometry::Box({10, 0.5f, 10}), {0, -0.5f, 0});
    KitConvexMesh* hull = KitConvexMesh::create(CubeCorners(0.5f));
    ASSERT_NE(hull, nullptr);
    const KitTransform above{{0, 0, 0, 1}, {0, 3, 0}};
    KitSweepHit hit;
    ASSERT_TRUE(world.scene->sweep(KitGeometry::ConvexMesh(hull, {1, 2, 1}), above, {0, -1, 0},
                                   10, hit));
    EXPECT_NEAR(hit.distance, 2.0f, 0.05f) << "the hull is 2 m tall after its scale";
    KitOverlapHit touches[4];
    EXPECT_EQ(world.scene->overlap(KitGeometry::ConvexMesh(hull), {{0, 0, 0, 1}, {0, 0.2f, 0}},
                                   touches, 4),
              1u);
    hull->release();
    EXPECT_TRUE(world.errors.codes.empty());

    KitTriangleMesh* floor = CookFloor();
    ASSERT_NE(floor, nullptr);
    EXPECT_FALSE(world.scene->sweep(KitGeometry::TriangleMesh(floor), above, {0, -1, 0}, 10, hit));
    EXPECT_EQ(world.scene->overlap(KitGeometry::TriangleMesh(floor), above, touches, 4), 0u);
    floor->release();
    EXPECT_EQ(world.errors.codes.size(), 2u);
}

TEST(KitMesh, HullsKeepTheVertexLimit)
{
    KitTestWorld world;
    std::vector<KitVec3> sphere;
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 20; ++j)
        {
            const float theta = 6.2831853f * i / 40, phi = 3.14159265f * (j + 0.5f) / 20;
            sphere.push_back({std::sin(phi) * std::cos(theta), std::cos(phi),
                              std::sin(phi) * std::sin(theta)});
        }
    KitConvexMesh* hull = KitConvexMesh::create(sphere);
    ASSERT_NE(hull, nullptr);
    EXPECT_LE(hull->getVertices().size(), KitConvexMesh::kMaxVertices);
    EXPECT_LE(hull->getNbPolygons(), KitConvexMesh::kMaxVertices);
    hull->release();
}
} // namespace Velta::Kit::Test

namespace Velta::Kit::Test
{
TEST(KitMesh, CookedBytesGiveTheSameMeshBack)
{
    KitTestWorld world;
    const std::vector<KitVec3> vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10},
                                           {-10, 0, 10},  {0, 0, 0},    {5, 0, 5}};
    const std::vector<std::uint32_t> indices = {0, 4, 2, 0, 2, 1, 3, 3, 1, 0, 3, 2};
    const std::vector<std::uint8_t> bytes = KitCookTriangleMeshToBytes(vertices, indices);
    auto* mesh =
        static_cast<KitTriangleMesh*>(KitCreateMeshFromBytes(false, bytes.data(), bytes.size()));
    ASSERT_NE(mesh, nullptr);
    // Stored from the source, so the source faces survive.
    EXPECT_EQ(mesh->getTrianglesRemap(), (std::vector<std::uint32_t>{1, 3}));
    const std::vector<std::uint8_t> again = KitCookMeshToBytes(*mesh);
    auto* copy =
        static_cast<KitTriangleMesh*>(KitCreateMeshFromBytes(false, again.data(), again.size()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getNbTriangles(), 2u);
    EXPECT_EQ(KitCookMeshToBytes(*copy), again);
    copy->release();
    mesh->release();

    const std::vector<std::uint8_t> hullBytes = KitCookConvexMeshToBytes(CubeCorners(0.5f));
    KitMeshBase* hull = KitCreateMeshFromBytes(true, hullBytes.data(), hullBytes.size());
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(static_cast<KitConvexMesh*>(hull)->getVertices().size(), 8u);
    hull->release();
    EXPECT_TRUE(world.errors.codes.empty());
}

TEST(KitMesh, DamagedCookedBytesGiveNoMesh)
{
    const std::vector<KitVec3> vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    const std::vector<std::uint8_t> good = KitCookTriangleMeshToBytes(vertices, {0, 1, 2});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool convex;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, false});
    cases.push_back(
        {"truncated header", std::vector<std::uint8_t>(good.begin(), good.begin() + 10), false});
    cases.push_back(
        {"truncated body", std::vector<std::uint8_t>(good.begin(), good.end() - 1), false});
    cases.push_back({"trailing byte", good, false});
    cases.back().bytes.push_back(0);
    cases.push_back({"wrong kind", good, true});
    cases.push_back({"bad magic", good, false});
    cases.back().bytes[0] = 'X';
    cases.push_back({"huge counts", good, false});
    cases.back().bytes[8] = cases.back().bytes[9] = cases.back().bytes[10] =
        cases.back().bytes[11] = 0xFF;
    cases.push_back({"index out of range", KitCookTriangleMeshToBytes(vertices, {0, 1, 7}), false});
    cases.push_back(
        {"index count not of triangles", KitCookTriangleMeshToBytes(vertices, {0, 1}), false});
    cases.push_back({"not finite",
                     KitCookTriangleMeshToBytes({{nan, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2}),
                     false});
    cases.push_back({"flat hull", KitCookConvexMeshToBytes(vertices), true});
    for (const Case& c : cases)
    {
        KitTestWorld world;
        EXPECT_EQ(KitCreateMeshFromBytes(c.convex, c.bytes.empty() ? nullptr : c.bytes.data(),
                                         c.bytes.size()),
                  nullptr)
            << c.name;
        EXPECT_EQ(world.errors.codes, (std::vector<int>{kKitInvalidParameter})) << c.name;
    }
}
} // namespace Velta::Kit::Test
