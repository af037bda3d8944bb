#pragma once

#include "Platform/PhysicsKit/KitMath.h"

#include <cstdint>

namespace Velta::Kit
{
class KitRigidActor;
class KitShape;

struct KitContactPairPoint
{
    KitVec3 position;
    float separation = 0;
    KitVec3 normal; // from the second shape towards the first
    KitVec3 impulse;
};

// The two actors of a reported contact pair, with their linear velocities as the step found
// them, before the solver changed them.
struct KitContactPairHeader
{
    KitRigidActor* actors[2] = {nullptr, nullptr};
    KitVec3 velocitiesBeforeSolve[2];
};

enum KitContactPairFlag : std::uint16_t
{
    kKitContactPairRemovedShape0 = 1,
    kKitContactPairRemovedShape1 = 2,
    kKitContactPairHasImpulses = 8,
};

struct KitContactPair
{
    KitShape* shapes[2] = {nullptr, nullptr};
    std::uint32_t events = 0; // the touch pair flags that happened
    std::uint16_t flags = 0;
    std::uint16_t contactCount = 0;
    const KitContactPairPoint* points = nullptr;
    // Copies up to `capacity` points; returns how many.
    unsigned extractContacts(KitContactPairPoint* buffer, unsigned capacity) const;
};

struct KitTriggerPair
{
    KitShape* triggerShape = nullptr;
    KitShape* otherShape = nullptr;
    std::uint32_t status = 0; // touch found or touch lost
};

// Reports of a step, delivered on the thread that fetches its results.
class KitSimulationEventCallback
{
public:
    virtual ~KitSimulationEventCallback() = default;
    // constraints: the KitJoint* of the joints that broke in the step.
    virtual void onConstraintBreak(void* constraints, unsigned count) = 0;
    virtual void onWake(KitRigidActor** actors, unsigned count) = 0;
    virtual void onSleep(KitRigidActor** actors, unsigned count) = 0;
    virtual void onContact(const KitContactPairHeader& header, const KitContactPair* pairs,
                           unsigned count) = 0;
    virtual void onTrigger(KitTriggerPair* pairs, unsigned count) = 0;
};
} // namespace Velta::Kit
