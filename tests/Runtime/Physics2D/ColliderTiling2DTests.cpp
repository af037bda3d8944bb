// Box and polygon colliders following a sprite drawn sliced or tiled: the announced description
// lays their shapes out as drawn, simple drawing and auto-tiling off keep the plain shapes, and
// an unchanged description re-creates nothing.

#include "Runtime/Meshes/Sprites/SlicedSpriteGeometry.h"
#include "Runtime/Meshes/Sprites/SpriteTilingMessages.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "tests/Runtime/Physics2D/Physics2DSceneFixture.h"

#include <box2d/b2_fixture.h>

namespace
{
// A 1 x 1 sprite with its pivot in the middle and borders of 0.25, drawn at 3 x 1.
SpriteTilingProperty WideSprite(std::int32_t drawMode)
{
    SpriteTilingProperty tiling;
    tiling.border = Vector4f(0.25f, 0.25f, 0.25f, 0.25f);
    tiling.pivot = Vector2f(0.5f, 0.5f);
    tiling.oldSize = Vector2f(1, 1);
    tiling.newSize = Vector2f(3, 1);
    tiling.drawMode = drawMode;
    return tiling;
}

class ColliderTilingTest : public Physics2DSceneFixture
{
protected:
    static void Announce(GameObject& object, const SpriteTilingProperty* tiling)
    {
        MessageData data;
        data.SetData(tiling, &MessageParameterTypes::SpriteTilingProperty);
        object.SendMessageToComponents(kOnSpriteTilingPropertyChange, data);
    }
    static bool Inside(const Vector2f& point)
    {
        return Physics2DQueries::OverlapPoint(point, ContactFilter2D{}, nullptr) != nullptr;
    }
};

Polygon2D UnitSquare()
{
    Polygon2D polygon(kMemDefault);
    Polygon2D::Path path(kMemDefault);
    for (const Vector2f& point : {Vector2f(-0.5f, -0.5f), Vector2f(0.5f, -0.5f), Vector2f(0.5f, 0.5f),
                                  Vector2f(-0.5f, 0.5f)})
        path.PushBack(point);
    polygon.SetPath(0, path);
    return polygon;
}
} // namespace

// A box fitted to the sprite follows the drawn 3 x 1 sprite when sliced or tiled; with
// auto-tiling off, or drawn simply, it stays the plain rectangle.
TEST_F(ColliderTilingTest, BoxFollowsTheDrawnSprite)
{
    struct Case
    {
        const char* name;
        bool autoTiling;
        std::int32_t drawMode;
        bool coversDrawnWidth;
    };
    const Case cases[] = {
        {"sliced", true, kSpriteDrawModeSliced, true},
        {"tiled", true, kSpriteDrawModeTiled, true},
        {"simple", true, kSpriteDrawModeSimple, false},
        {"auto-tiling off", false, kSpriteDrawModeSliced, false},
    };
    float x = 0;
    for (const Case& c : cases)
    {
        GameObject& object = Make("Box", Vector3f(x, 0, 0), "BoxCollider2D");
        auto& box = Get<BoxCollider2D>(object);
        box.m_AutoTiling = c.autoTiling;
        object.Activate();
        const SpriteTilingProperty tiling = WideSprite(c.drawMode);
        Announce(object, &tiling);
        EXPECT_TRUE(Inside(Vector2f(x, 0))) << c.name;
        EXPECT_EQ(Inside(Vector2f(x + 1.2f, 0)), c.coversDrawnWidth) << c.name;
        EXPECT_FALSE(Inside(Vector2f(x + 1.7f, 0))) << c.name;
        x += 10;
    }
}

// The same description announced again changes nothing; a threshold within 0.000001 counts as
// the same, a larger change re-creates; a message without a description draws simply.
TEST_F(ColliderTilingTest, UnchangedDescriptionKeepsTheFixtures)
{
    GameObject& object = Make("Box", Vector3f(0, 0, 0), "BoxCollider2D");
    auto& box = Get<BoxCollider2D>(object);
    box.m_AutoTiling = true;
    object.Activate();
    SpriteTilingProperty tiling = WideSprite(kSpriteDrawModeSliced);
    Announce(object, &tiling);
    // A re-created fixture comes back with the collider's friction, not this mark.
    const auto marked = [&box] {
        for (b2Fixture* fixture : box.GetFixtures())
            fixture->SetFriction(0.123f);
    };
    const auto stillMarked = [&box] { return box.GetFixtures().front()->GetFriction() == 0.123f; };
    marked();
    Announce(object, &tiling);
    EXPECT_TRUE(stillMarked());
    tiling.adaptiveTilingThreshold += 0.0000005f;
    Announce(object, &tiling);
    EXPECT_TRUE(stillMarked());
    tiling.adaptiveTilingThreshold += 0.00001f;
    Announce(object, &tiling);
    EXPECT_FALSE(stillMarked());

    Announce(object, nullptr);
    EXPECT_EQ(box.GetFixtures().size(), 1u);
    EXPECT_FALSE(Inside(Vector2f(1.2f, 0)));
}

// A polygon collider's square path, tiled, becomes the united drawn outline.
TEST_F(ColliderTilingTest, PolygonPathsAreTiledAndUnited)
{
    GameObject& object = Make("Polygon", Vector3f(0, 0, 0), "PolygonCollider2D");
    auto& polygon = Get<PolygonCollider2D>(object);
    polygon.SetPaths(UnitSquare());
    polygon.m_AutoTiling = true;
    object.Activate();
    EXPECT_FALSE(Inside(Vector2f(1.2f, 0)));
    const SpriteTilingProperty tiling = WideSprite(kSpriteDrawModeTiled);
    Announce(object, &tiling);
    EXPECT_FALSE(polygon.GetFixtures().empty());
    EXPECT_TRUE(Inside(Vector2f(1.2f, 0)));
    EXPECT_TRUE(Inside(Vector2f(-1.2f, 0.3f)));
    EXPECT_FALSE(Inside(Vector2f(1.7f, 0)));
}
