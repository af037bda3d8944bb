#pragma once

#include "Runtime/Core/Math/Vector3.h"

#include <vector>

class Collider;
class Rigidbody;

struct ContactPointRecord
{
    Collider* firstCollider = nullptr;
    Collider* secondCollider = nullptr;
    Vector3f point;
    Vector3f normal; // towards the first collider
    float separation = 0;
};

// One reported contact pair of a step. The collision messages carry a pointer to it in their
// data and the receiving side (0 the first party, 1 the second) in the data's second word;
// the record lives until the step's messages are delivered.
struct Collision
{
    Rigidbody* bodies[2] = {nullptr, nullptr};
    Collider* colliders[2] = {nullptr, nullptr};
    // The first party's velocity minus the second's, before the step's solver.
    Vector3f relativeVelocity;
    Vector3f impulse;
    std::vector<ContactPointRecord> contacts;

    // The other party's velocity minus the receiver's.
    Vector3f RelativeVelocityFor(int receiverSide) const
    {
        return receiverSide == 0 ? -relativeVelocity : relativeVelocity;
    }
};
