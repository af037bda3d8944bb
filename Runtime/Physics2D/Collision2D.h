#pragma once

#include "Runtime/Core/Math/Vector2.h"

#include <cstdint>
#include <vector>

class b2Fixture;
class Collider2D;
class Rigidbody2D;

// One library contact of a collider pair: a pair of shapes and child indices.
struct ContactRecord
{
    bool ended = false;
    bool enabled = true;
    const b2Fixture* firstFixture = nullptr;
    const b2Fixture* secondFixture = nullptr;
    std::int32_t firstChild = 0;
    std::int32_t secondChild = 0;
    std::int32_t pointCount = 0;
    // World normal, pointing from the second collider toward the first.
    Vector2f normal;
    Vector2f points[2];
    // Per point: the second body's velocity at the point less the first's.
    Vector2f relativeVelocities[2];
    float separations[2] = {0, 0};
    float normalImpulses[2] = {0, 0};
    float tangentImpulses[2] = {0, 0};
};

enum ContactPairState : std::int32_t
{
    kContactPairNone = 0,
    kContactPairEntered = 1,
    kContactPairExited = 2,
    kContactPairEnteredAndExited = 3,
    kContactPairStaying = 4,
};

// A pair of colliders in contact (the lower instance id first) and its history; reports are
// copies of it, and a collision message carries a report with its receiver set.
struct Collision2D
{
    std::vector<ContactRecord> records;
    std::int32_t state = kContactPairNone;
    std::int32_t liveContacts = 0;
    Rigidbody2D* firstRigidbody = nullptr;
    Rigidbody2D* secondRigidbody = nullptr;
    Collider2D* firstCollider = nullptr;
    Collider2D* secondCollider = nullptr;
    bool enabled = true;
    bool trigger = false;
    bool reset = false;
    Collider2D* receiver = nullptr;

    // The collider the receiver touched, and the contact data as the receiver sees it: normals
    // pointing from the other collider toward the receiver, velocities the other's less the
    // receiver's.
    Collider2D* OtherCollider() const
    {
        return receiver == firstCollider ? secondCollider : firstCollider;
    }
    float Sign() const { return receiver == secondCollider ? -1.0f : 1.0f; }
    Vector2f RelativeVelocity() const;
    std::int32_t ContactPointCount() const;
};
