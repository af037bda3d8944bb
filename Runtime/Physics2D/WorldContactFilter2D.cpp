#include "Runtime/Physics2D/WorldContactFilter2D.h"

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

namespace
{
bool HasFullKinematicContacts(const b2Body& body)
{
    if (body.GetType() != b2_kinematicBody)
        return false;
    const auto* rigidbody = reinterpret_cast<const Rigidbody2D*>(const_cast<b2Body&>(body).GetUserData().pointer);
    return rigidbody && rigidbody->GetUseFullKinematicContacts();
}

int LayerOf(const Collider2D& collider)
{
    const GameObject* gameObject = collider.GetGameObject();
    return gameObject ? static_cast<int>(gameObject->GetLayer()) : 0;
}
} // namespace

bool WorldContactFilter2D::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    Collider2D* a = ColliderOfFixture(*fixtureA);
    Collider2D* b = ColliderOfFixture(*fixtureB);
    if (!a || !b || !a->GetEnabled() || !b->GetEnabled())
        return false;
    const b2Body& bodyA = *fixtureA->GetBody();
    const b2Body& bodyB = *fixtureB->GetBody();
    if (bodyA.GetType() != b2_dynamicBody && bodyB.GetType() != b2_dynamicBody)
    {
        const bool allowed = HasFullKinematicContacts(bodyA) || HasFullKinematicContacts(bodyB) ||
                             fixtureA->IsSensor() || fixtureB->IsSensor();
        if (!allowed)
            return false;
    }
    if (Effector2D::MaskDecides(*a, *b))
    {
        if (!Effector2D::EffectorMaskAllows(*a, *b) || !Effector2D::EffectorMaskAllows(*b, *a))
            return false;
    }
    else if (const Physics2DSettings* settings = GetPhysics2DSettings())
        if (settings->GetIgnoreLayerCollision(LayerOf(*a), LayerOf(*b)))
            return false;
    const Physics2DManager* manager = GetPhysics2DManager();
    return !manager || !manager->IsPairIgnored(a, b);
}
