// Polygon paths cut into convex pieces: concave outlines, holes by the odd rule, welding, paths
// refused whole, and the stored form.

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Meshes/Renderers/RendererClassRegistration.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "Runtime/Textures/TextureFormat.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Physics2DMessages.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Physics2D/PolygonDecomposition.h"
#include "tests/Runtime/Physics2D/Physics2DSceneFixture.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace
{
Polygon2D::Path PathOf(std::initializer_list<Vector2f> points)
{
    Polygon2D::Path path(kMemDefault);
    for (const Vector2f& point : points)
        path.PushBack(point);
    return path;
}

Polygon2D PathsOf(std::initializer_list<Polygon2D::Path> paths)
{
    Polygon2D polygon(kMemDefault);
    polygon.SetPathCount(static_cast<int>(paths.size()));
    int i = 0;
    for (const Polygon2D::Path& path : paths)
        polygon.SetPath(i++, path);
    return polygon;
}

const Polygon2D::Path kUnitSquare = PathOf({{0, 0}, {1, 0}, {1, 1}, {0, 1}});

class PolygonColliderTest : public Physics2DSceneFixture
{
protected:
    PolygonCollider2D& Polygon(const Polygon2D& paths, const Vector3f& at = Vector3f(0, 0, 0))
    {
        GameObject& object = Make("Polygon", at, "PolygonCollider2D");
        auto& collider = Get<PolygonCollider2D>(object);
        collider.SetPaths(paths);
        object.Activate();
        return collider;
    }
    static bool Inside(const Vector2f& point)
    {
        return Physics2DQueries::OverlapPoint(point, ContactFilter2D{}, nullptr) != nullptr;
    }
};

template <class T>
class Unregistered : public T
{
public:
    Unregistered() : T(kMemDefault, kCreateObjectDefault) { this->ResetToDefaults(); }
    ~Unregistered() override = default;
};
} // namespace

// An L cut into convex pieces of at most eight vertices that cover the L and nothing else.
TEST_F(PolygonColliderTest, ConcaveLIsCoveredByConvexPieces)
{
    PolygonCollider2D& collider =
        Polygon(PathsOf({PathOf({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}})}));
    ASSERT_GE(collider.GetFixtures().size(), 2u);
    for (const b2Fixture* fixture : collider.GetFixtures())
        EXPECT_LE(static_cast<const b2PolygonShape*>(fixture->GetShape())->m_count, 8);
    for (const Vector2f& point : {Vector2f(0.5f, 0.5f), Vector2f(2.5f, 0.5f), Vector2f(0.5f, 2.5f),
                                  Vector2f(0.9f, 0.9f)})
        EXPECT_TRUE(Inside(point)) << point.x << ", " << point.y;
    for (const Vector2f& point : {Vector2f(2, 2), Vector2f(1.2f, 1.2f), Vector2f(4, 0.5f)})
        EXPECT_FALSE(Inside(point)) << point.x << ", " << point.y;
}

// A convex path within the vertex limit stays one piece.
TEST_F(PolygonColliderTest, ConvexPathIsOnePiece)
{
    PolygonCollider2D& collider = Polygon(PathsOf({kUnitSquare}));
    ASSERT_EQ(collider.GetFixtures().size(), 1u);
    EXPECT_EQ(static_cast<const b2PolygonShape*>(collider.GetFixtures()[0]->GetShape())->m_count, 4);
}

// Two overlapping squares filled by the odd rule: the overlap is a hole.
TEST_F(PolygonColliderTest, OverlapOfTwoPathsIsAHole)
{
    Polygon(PathsOf({PathOf({{0, 0}, {2, 0}, {2, 2}, {0, 2}}),
                     PathOf({{1, 1}, {3, 1}, {3, 3}, {1, 3}})}));
    EXPECT_TRUE(Inside(Vector2f(0.5f, 0.5f)));
    EXPECT_TRUE(Inside(Vector2f(2.5f, 2.5f)));
    EXPECT_FALSE(Inside(Vector2f(1.5f, 1.5f)));
}

// A short path is ignored unless it is the first, which leaves the collider without shapes.
TEST_F(PolygonColliderTest, ShortPathsAreIgnoredExceptFirst)
{
    const Polygon2D::Path twoPoints = PathOf({{5, 5}, {6, 5}});
    EXPECT_EQ(Polygon(PathsOf({kUnitSquare, twoPoints})).GetFixtures().size(), 1u);
    EXPECT_TRUE(Polygon(PathsOf({twoPoints, kUnitSquare}), Vector3f(10, 0, 0)).GetFixtures().empty());
}

// A point mapped beyond 1000000 units leaves its whole path out; the other paths stay.
TEST_F(PolygonColliderTest, FarPointLeavesItsPathOut)
{
    PolygonCollider2D& collider =
        Polygon(PathsOf({kUnitSquare, PathOf({{5, 5}, {2000000, 5}, {6, 6}})}));
    EXPECT_EQ(collider.GetFixtures().size(), 1u);
    EXPECT_TRUE(Inside(Vector2f(0.5f, 0.5f)));
}

// Mapping: points within the weld distance of the last kept are dropped, tiny components
// become 0, a non-finite or far point refuses the path.
TEST(TransformPolygonPath, WeldsAndRefuses)
{
    const float weld = 0.0025f * 0.0025f;
    Matrix4x4f identity;
    identity.SetIdentity();
    std::vector<Vector2f> out;
    const Vector2f close[] = {{0, 0}, {0.001f, 0}, {1, 0}, {1, 1}};
    EXPECT_EQ(TransformPolygonPath(close, 4, identity, Vector2f(), out, weld), 3u);
    EXPECT_FLOAT_EQ(out[1].x, 1);
    const Vector2f tiny[] = {{1e-8f, 2}};
    ASSERT_EQ(TransformPolygonPath(tiny, 1, identity, Vector2f(), out, weld), 1u);
    EXPECT_EQ(out[0].x, 0);
    const Vector2f far[] = {{0, 0}, {2000000, 0}};
    EXPECT_EQ(TransformPolygonPath(far, 2, identity, Vector2f(), out, weld), 0u);
    const Vector2f offsetFar[] = {{0, 0}};
    EXPECT_EQ(TransformPolygonPath(offsetFar, 1, identity, Vector2f(0, 1e7f), out, weld), 0u);
}

// Setting a polygon replaces only the first path; a set without paths changes nothing.
TEST_F(PolygonColliderTest, SetPolygonReplacesTheFirstPath)
{
    PolygonCollider2D& collider =
        Polygon(PathsOf({kUnitSquare, PathOf({{5, 5}, {6, 5}, {6, 6}})}));
    collider.OnSetPolygon2D(PathsOf({PathOf({{0, 0}, {2, 0}, {0, 2}})}));
    ASSERT_EQ(collider.GetPoints().GetPathCount(), 2);
    EXPECT_EQ(collider.GetPoints().GetPath(0).size(), 3u);
    collider.OnSetPolygon2D(Polygon2D(kMemDefault));
    EXPECT_EQ(collider.GetPoints().GetPath(0).size(), 3u);
}

// The paths survive a write and read; non-finite stored points become (0, 0).
TEST_F(PolygonColliderTest, PathsRoundTripAndNonFinitePointsAreRepaired)
{
    Unregistered<PolygonCollider2D> original;
    original.SetPaths(PathsOf({kUnitSquare, PathOf({{5, 5}, {6, 5}, {6, 6}})}));
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(original);
    Unregistered<PolygonCollider2D> copy;
    ReadObjectBytes(copy, bytes);
    ASSERT_EQ(copy.GetPoints().GetPathCount(), 2);
    EXPECT_EQ(copy.GetPoints().GetPath(1).size(), 3u);
    EXPECT_FLOAT_EQ(copy.GetPoints().GetPath(1)[2].y, 6);

    // The last point's y is the last four bytes.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(&bytes[bytes.size() - 4], &nan, 4);
    Unregistered<PolygonCollider2D> repaired;
    ReadObjectBytes(repaired, bytes);
    repaired.CheckConsistency();
    EXPECT_EQ(repaired.GetPoints().GetPath(1)[2].x, 0);
    EXPECT_EQ(repaired.GetPoints().GetPath(1)[2].y, 0);
}

// Added to a game object without graphics, the collider is a regular pentagon of radius 1.
TEST_F(PolygonColliderTest, AddedColliderIsAPentagon)
{
    GameObject& object = Make("Added", Vector3f(0, 0, 0), "PolygonCollider2D");
    auto& collider = Get<PolygonCollider2D>(object);
    collider.ResetAfterAdd();
    object.Activate();
    ASSERT_EQ(collider.GetPoints().GetPathCount(), 1);
    ASSERT_EQ(collider.GetPoints().GetPath(0).size(), 5u);
    EXPECT_NEAR(collider.GetPoints().GetPath(0)[0].y, 1, 1e-6f);
    EXPECT_EQ(collider.GetFixtures().size(), 1u);
}

namespace
{
// The layout as older data stored it: the paths under their former name.
struct FormerPolygonLayout
{
    struct Paths
    {
        std::vector<std::vector<Vector2f>> paths{{{1, 0}, {3, 0}, {1, 4}}};
        static const char* TypeName() { return "Polygon2D"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(paths, "m_Paths");
        }
    } poly;
    static const char* TypeName() { return "PolygonCollider2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(poly, "m_Poly");
    }
};
} // namespace

TEST_F(PolygonColliderTest, FormerPolyFieldLoadsAsPoints)
{
    FormerPolygonLayout stored;
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0, nullptr, 0);
        build.Transfer(stored, "Base");
    }
    dynamic_array<std::uint8_t> bytes(kMemTest);
    {
        MemoryCacheWriter writer(bytes);
        StreamWriteTransfer write(0);
        write.GetCachedWriter().InitWrite(writer);
        write.Transfer(stored, "Base");
        ASSERT_TRUE(write.GetCachedWriter().CompleteWriting());
    }
    Unregistered<PolygonCollider2D> loaded;
    MemoryCacheReader reader(bytes);
    TypeTreeSafeReadTransfer read;
    read.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemBaseObject)
        .InitRead(reader, 0, bytes.size());
    ASSERT_NE(read.BeginNode("Base", "PolygonCollider2D", nullptr, 0), 0);
    loaded.TransferSafeRead(read);
    read.EndNode();
    read.GetCachedReader().EndRead();
    ASSERT_EQ(loaded.GetPoints().GetPathCount(), 1);
    ASSERT_EQ(loaded.GetPoints().GetPath(0).size(), 3u);
    EXPECT_EQ(loaded.GetPoints().GetPath(0)[2].y, 4);
}

// "OnSetPolygon2D" fits every collider of the game object: the box to the bounding rectangle of
// all points, the edge to the first path, the polygon's first path replaced; a set without
// paths changes nothing.
TEST_F(PolygonColliderTest, SetPolygonMessageFitsTheColliders)
{
    GameObject& object = Make("Fitted", Vector3f(0, 0, 0), "BoxCollider2D", "EdgeCollider2D", "PolygonCollider2D");
    object.Activate();
    const Polygon2D paths = PathsOf({PathOf({{1, 1}, {3, 1}, {3, 2}}), PathOf({{0, 5}, {1, 5}, {1, 6}})});
    MessageData data;
    data.SetData(&paths, &MessageParameterTypes::Polygon2D);
    object.SendMessageToComponents(kOnSetPolygon2D, data);

    const auto& box = Get<BoxCollider2D>(object);
    EXPECT_FLOAT_EQ(box.GetOffset().x, 1.5f);
    EXPECT_FLOAT_EQ(box.GetOffset().y, 3.5f);
    EXPECT_FLOAT_EQ(box.GetSize().x, 3);
    EXPECT_FLOAT_EQ(box.GetSize().y, 5);
    const auto& edge = Get<EdgeCollider2D>(object);
    ASSERT_EQ(edge.GetPoints().size(), 3u);
    EXPECT_EQ(edge.GetPoints()[2].y, 2);
    const auto& polygon = Get<PolygonCollider2D>(object);
    ASSERT_EQ(polygon.GetPoints().GetPathCount(), 1);
    EXPECT_EQ(polygon.GetPoints().GetPath(0)[1].x, 3);

    const Polygon2D none(kMemDefault);
    data.SetData(&none, &MessageParameterTypes::Polygon2D);
    object.SendMessageToComponents(kOnSetPolygon2D, data);
    EXPECT_FLOAT_EQ(box.GetSize().x, 3);
    EXPECT_EQ(edge.GetPoints().size(), 3u);
}

namespace
{
// The polygon fixture with the mesh and texture classes, for sprites drawn from readable
// textures.
class SpriteFittedPolygonTest : public PolygonColliderTest
{
protected:
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().maxTextureSize = 16384;
        GetGraphicsCaps().npotSupport = 2;
        SetGfxDevice(&m_Device);
        PolygonColliderTest::SetUp();
        Texture::InitializeClass();
    }
    void TearDown() override
    {
        PolygonColliderTest::TearDown();
        for (Object* object : m_Assets)
            DeleteObjectAndFree(object);
        Texture::CleanupClass();
        CleanupMeshVertexFormatManager();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }
    void RegisterMoreClasses() override
    {
        RegisterMeshClasses();
        RegisterTextureClasses();
        if (!FindTypeByPersistentId(SpriteRenderer::kPersistentTypeId))
            RegisterRendererClasses();
    }
    // An opaque square sprite of 32 pixels at 100 pixels per unit, its pivot in the middle.
    Sprite* SquareSprite()
    {
        auto* texture = static_cast<Texture2D*>(
            ProduceObject(Texture2D::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Assets.push_back(texture);
        EXPECT_TRUE(texture->InitStorage(32, 32, kTexFormatRGBA32, 0, 1, -1));
        const std::vector<ColorRGBA32> pixels(32 * 32, ColorRGBA32{255, 255, 255, 255});
        texture->SetPixels32(0, pixels.data(), 32 * 32);
        auto* sprite = static_cast<Sprite*>(ProduceObject(Sprite::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Assets.push_back(sprite);
        sprite->Initialize(texture, Rectf{0, 0, 32, 32}, Vector2f(0.5f, 0.5f), 0, 0, Vector4f(0, 0, 0, 0),
                           false, 100, -1, nullptr);
        return sprite;
    }

    GfxDeviceNull m_Device;
    GraphicsCaps m_SavedCaps;
    std::vector<Object*> m_Assets;
};
} // namespace

// A polygon collider added beside a sprite renderer takes the sprite's outline; without a
// sprite it takes the regular pentagon.
TEST_F(SpriteFittedPolygonTest, AddedColliderFitsTheSpriteOutline)
{
    GameObject& drawn = Make("Drawn", Vector3f(0, 0, 0), "SpriteRenderer");
    Get<SpriteRenderer>(drawn).SetSprite(SquareSprite()->GetInstanceID());
    drawn.Activate();
    auto& fitted = *static_cast<PolygonCollider2D*>(AddComponentByName(drawn, "PolygonCollider2D", nullptr));
    ASSERT_EQ(fitted.GetPoints().GetPathCount(), 1);
    ASSERT_EQ(fitted.GetPoints().GetPath(0).size(), 4u);
    for (const Vector2f& point : fitted.GetPoints().GetPath(0))
    {
        EXPECT_FLOAT_EQ(std::abs(point.x), 0.16f);
        EXPECT_FLOAT_EQ(std::abs(point.y), 0.16f);
    }
    EXPECT_FALSE(fitted.GetFixtures().empty());

    GameObject& bare = Make("Bare", Vector3f(5, 0, 0), "SpriteRenderer");
    bare.Activate();
    auto& pentagon = *static_cast<PolygonCollider2D*>(AddComponentByName(bare, "PolygonCollider2D", nullptr));
    ASSERT_EQ(pentagon.GetPoints().GetPathCount(), 1);
    EXPECT_EQ(pentagon.GetPoints().GetPath(0).size(), 5u);
}

// A box added beside a sprite renderer takes the sprite's bounds; a renderer without a sprite
// gives an empty box, which has no fixture.
TEST_F(SpriteFittedPolygonTest, AddedBoxFitsTheSpriteBounds)
{
    GameObject& drawn = Make("Drawn", Vector3f(0, 0, 0), "SpriteRenderer");
    Get<SpriteRenderer>(drawn).SetSprite(SquareSprite()->GetInstanceID());
    drawn.Activate();
    auto& box = *static_cast<BoxCollider2D*>(AddComponentByName(drawn, "BoxCollider2D", nullptr));
    EXPECT_FLOAT_EQ(box.GetSize().x, 0.32f);
    EXPECT_FLOAT_EQ(box.GetSize().y, 0.32f);
    EXPECT_FLOAT_EQ(box.GetOffset().x, 0);
    EXPECT_EQ(box.GetFixtures().size(), 1u);

    GameObject& bare = Make("Bare", Vector3f(5, 0, 0), "SpriteRenderer");
    bare.Activate();
    auto& empty = *static_cast<BoxCollider2D*>(AddComponentByName(bare, "BoxCollider2D", nullptr));
    EXPECT_EQ(empty.GetSize().x, 0);
    EXPECT_TRUE(empty.GetFixtures().empty());
}
