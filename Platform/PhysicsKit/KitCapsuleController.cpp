#include "Platform/PhysicsKit/KitCapsuleController.h"

#include "Platform/PhysicsKit/KitBullet.h"
#include "Platform/PhysicsKit/KitConvexSweep.h"
#include "Platform/PhysicsKit/KitErrors.h"
#include "Platform/PhysicsKit/KitGeometry.h"
#include "Platform/PhysicsKit/KitRigidDynamic.h"
#include "Platform/PhysicsKit/KitScene.h"
#include "Platform/PhysicsKit/KitSceneWorld.h"
#include "Platform/PhysicsKit/KitShape.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>
#include <cmath>

namespace Velta::Kit
{
namespace
{
constexpr int kMaxSlideIterations = 4;

btVector3 V(const KitVec3& v)
{
    return ToBullet(v);
}

// The closest hit of a sweep on a solid shape that the sweep moves into: Bullet also reports
// surfaces the capsule already touches and moves along or away from, at distance zero.
class ClosestSolidSweep final : public btCollisionWorld::ClosestConvexResultCallback
{
public:
    ClosestSolidSweep(const btVector3& from, const btVector3& to, const KitRigidActor* own)
        : ClosestConvexResultCallback(from, to), m_Direction((to - from).normalized()), m_Own(own)
    {
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normalInWorldSpace) override
    {
        auto* actor = static_cast<KitRigidActor*>(result.m_hitCollisionObject->getUserPointer());
        if (actor && actor == m_Own)
            return m_closestHitFraction;
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : 0;
        KitShape* shape = actor ? actor->shapeOfChild(child) : nullptr;
        if (!shape || shape->isTrigger() || !(shape->getFlags() & kKitShapeSimulation))
            return m_closestHitFraction;
        const btVector3 normal = normalInWorldSpace
                                     ? result.m_hitNormalLocal
                                     : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                           result.m_hitNormalLocal;
        if (normal.dot(m_Direction) > -1e-3f)
            return m_closestHitFraction;
        m_Shape = shape;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    KitShape* m_Shape = nullptr;

private:
    btVector3 m_Direction;
    const KitRigidActor* m_Own;
};

// The closest ray hit on anything but the controller's own capsule.
class ClosestRayIgnoring final : public btCollisionWorld::ClosestRayResultCallback
{
public:
    ClosestRayIgnoring(const btVector3& from, const btVector3& to, const KitRigidActor* own)
        : ClosestRayResultCallback(from, to), m_Own(own)
    {
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override
    {
        if (m_Own && result.m_collisionObject->getUserPointer() == m_Own)
            return m_closestHitFraction;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

private:
    const KitRigidActor* m_Own;
};

// Kit capsules lie along x; the controller's stands along y.
const KitQuat kUpright{0, 0, 0.70710678f, 0.70710678f};
} // namespace

struct KitCapsuleController::SweepHit
{
    float distance = 0;
    btVector3 normal{0, 1, 0};
    btVector3 point{0, 0, 0};
    KitShape* shape = nullptr;
};

KitCapsuleController::KitCapsuleController(KitScene& scene, const KitCapsuleControllerDesc& desc)
    : m_Scene(scene), m_Desc(desc), m_Position(desc.position)
{
    if (!(desc.radius > 0) || !(desc.height >= 0) || !KitIsFinite(desc.position))
    {
        VELTA_KIT_INVALID_PARAMETER("PxControllerManager::createController: desc.isValid() fails.");
        m_Desc.radius = std::max(m_Desc.radius, 0.01f);
        m_Desc.height = std::max(m_Desc.height, 0.0f);
        if (!KitIsFinite(m_Position))
            m_Position = {};
    }
    m_Shape = std::make_unique<btCapsuleShape>(m_Desc.radius, m_Desc.height);
    if (m_Desc.material)
        createActor();
}

KitCapsuleController::~KitCapsuleController()
{
    if (!m_Actor)
        return;
    m_Actor->release();
    delete m_ActorShape;
}

void KitCapsuleController::createActor()
{
    m_ActorShape =
        new KitShape(KitGeometry::Capsule(m_Desc.radius, m_Desc.height / 2), *m_Desc.material,
                     kKitShapeSimulation | kKitShapeSceneQuery);
    m_ActorShape->userData = m_Desc.userData;
    m_Actor = new KitRigidDynamic({kUpright, m_Position});
    m_Actor->setRigidBodyFlag(kKitRigidBodyKinematic, true);
    m_Actor->attachShape(*m_ActorShape);
    m_Scene.addActor(*m_Actor);
}

void KitCapsuleController::placeActor()
{
    if (m_Actor)
        m_Actor->setGlobalPose({kUpright, m_Position});
}

bool KitCapsuleController::setPosition(const KitVec3& position)
{
    if (!KitIsFinite(position))
        return false;
    m_Position = position;
    placeActor();
    return true;
}

bool KitCapsuleController::sweep(const KitVec3& from, const KitVec3& direction, float distance,
                                 SweepHit& hit) const
{
    const btVector3 start = V(from);
    const btVector3 end = start + V(direction) * distance;
    ClosestSolidSweep callback(start, end, m_Actor);
    KitConvexSweepTest(m_Scene.bulletWorld().world, *m_Shape,
                       btTransform(btQuaternion::getIdentity(), start),
                       btTransform(btQuaternion::getIdentity(), end), callback);
    if (!callback.hasHit() || !callback.m_Shape)
        return false;
    hit.distance = callback.m_closestHitFraction * distance;
    hit.normal = callback.m_hitNormalWorld.normalized();
    hit.point = callback.m_hitPointWorld;
    hit.shape = callback.m_Shape;
    return true;
}

bool KitCapsuleController::WalkableBelow(const btVector3& centre, const btVector3& up) const
{
    const btVector3 to = centre - up * (m_Desc.height / 2 + m_Desc.radius + m_Desc.stepOffset +
                                        m_Desc.contactOffset);
    ClosestRayIgnoring ray(centre, to, m_Actor);
    m_Scene.bulletWorld().world.rayTest(centre, to, ray);
    return ray.hasHit() && ray.m_hitNormalWorld.normalized().dot(up) >= m_Desc.slopeLimit;
}

float KitCapsuleController::sweepDistance(const KitVec3& direction, float distance) const
{
    SweepHit hit;
    return sweep(m_Position, direction, distance, hit) ? hit.distance : distance;
}

// Moves along the motion, stopping short of what it meets by the contact offset and sliding
// along it; while climbing, a surface steeper than the slope limit is a wall.
KitVec3 KitCapsuleController::slide(KitVec3 position, KitVec3 motion, unsigned& flags,
                                    bool climbing)
{
    const btVector3 up = V(m_Desc.upDirection);
    btVector3 p = V(position);
    btVector3 remaining = V(motion);
    for (int i = 0; i < kMaxSlideIterations; ++i)
    {
        const float length = remaining.length();
        if (length < 1e-6f)
            break;
        const btVector3 direction = remaining / length;
        SweepHit hit;
        if (!sweep(FromBullet(p), FromBullet(direction), length + m_Desc.contactOffset, hit))
        {
            p += remaining;
            break;
        }
        const float advance = std::max(0.0f, hit.distance - m_Desc.contactOffset);
        p += direction * std::min(advance, length);
        m_LastHitShape = hit.shape;
        reportHit(hit, direction, length);
        m_LastHitNormal = FromBullet(hit.normal);
        const float upness = hit.normal.dot(up);
        if (upness < -0.5f)
            flags |= kKitControllerCollisionUp;
        else if (upness < m_Desc.slopeLimit)
            flags |= kKitControllerCollisionSides;
        btVector3 normal = hit.normal;
        // A slope too steep to walk blocks like a wall: only its horizontal part pushes back.
        if (climbing && upness < m_Desc.slopeLimit && upness > 0)
        {
            normal -= up * upness;
            if (normal.length2() > 1e-8f)
                normal.normalize();
        }
        remaining = (remaining - direction * std::min(advance, length));
        remaining -= normal * remaining.dot(normal);
    }
    return FromBullet(p);
}

void KitCapsuleController::reportHit(const SweepHit& hit, const btVector3& direction, float length)
{
    if (!m_Desc.reportCallback || !hit.shape)
        return;
    KitControllerShapeHit report;
    report.controller = this;
    report.shape = hit.shape;
    report.worldPos = FromBullet(hit.point);
    report.worldNormal = FromBullet(hit.normal);
    report.dir = FromBullet(direction);
    report.length = length;
    m_Desc.reportCallback->onShapeHit(report);
}

unsigned KitCapsuleController::move(const KitVec3& displacement, float minDistance,
                                    float elapsedTime)
{
    (void)elapsedTime;
    if (!KitIsFinite(displacement))
    {
        VELTA_KIT_INVALID_PARAMETER("PxController::move: displacement is not valid.");
        return 0;
    }
    const btVector3 up = V(m_Desc.upDirection);
    const btVector3 d = V(displacement);
    if (d.length() < minDistance)
        return 0;
    const float vertical = d.dot(up);
    const btVector3 side = d - up * vertical;
    unsigned flags = 0;
    m_LastHitShape = nullptr;
    const bool walking = side.length2() > 1e-12f;

    // Up: lift by the step offset (and any upward motion), clipped by what is above.
    btVector3 p = V(m_Position);
    const float lift = (walking ? m_Desc.stepOffset : 0.0f) + std::max(0.0f, vertical);
    float lifted = 0;
    if (lift > 0)
    {
        SweepHit hit;
        lifted = sweep(FromBullet(p), m_Desc.upDirection, lift + m_Desc.contactOffset, hit)
                     ? std::max(0.0f, hit.distance - m_Desc.contactOffset)
                     : lift;
        lifted = std::min(lifted, lift);
        if (lifted < lift && vertical > 0)
            flags |= kKitControllerCollisionUp;
        p += up * lifted;
    }
    // Across, sliding.
    unsigned sideFlags = 0;
    p = V(slide(FromBullet(p), FromBullet(side), sideFlags, true));
    flags |= sideFlags & (kKitControllerCollisionSides | kKitControllerCollisionUp);
    // Down: the lift taken back plus any downward motion.
    const float drop = (lifted - std::max(0.0f, vertical)) + std::max(0.0f, -vertical);
    if (drop > 0)
    {
        SweepHit hit;
        if (sweep(FromBullet(p), FromBullet(-up), drop + m_Desc.contactOffset, hit))
        {
            const float fall = std::max(0.0f, hit.distance - m_Desc.contactOffset);
            p -= up * std::min(fall, drop);
            m_LastHitShape = hit.shape;
            reportHit(hit, -up, drop);
            m_LastHitNormal = FromBullet(hit.normal);
            flags |= kKitControllerCollisionDown;
            // Landing higher than the start on a slope too steep: the step is not taken. The
            // rim of a step also meets the capsule at a steep angle; what lies straight below
            // the capsule's axis tells the two apart.
            const btVector3 start = V(m_Position);
            const float startBottom = start.dot(up) - m_Desc.height / 2 - m_Desc.radius;
            const bool climbed = (p - start).dot(up) > 1e-4f;
            const bool tooHigh =
                hit.point.dot(up) - startBottom > m_Desc.stepOffset + m_Desc.contactOffset;
            if (climbed &&
                (tooHigh || (hit.normal.dot(up) < m_Desc.slopeLimit && !WalkableBelow(p, up))))
            {
                // Not a step: the move is made again without the lift, so that the capsule
                // stops at the obstacle instead of on it.
                unsigned groundFlags = 0;
                p = V(slide(m_Position, FromBullet(side), groundFlags, true));
                flags |= kKitControllerCollisionSides | (groundFlags & kKitControllerCollisionUp);
                const float fallDown = std::max(0.0f, -vertical);
                SweepHit ground;
                if (fallDown > 0 &&
                    sweep(FromBullet(p), FromBullet(-up), fallDown + m_Desc.contactOffset, ground))
                    p -= up *
                         std::min(fallDown, std::max(0.0f, ground.distance - m_Desc.contactOffset));
                else
                    p -= up * fallDown;
            }
        }
        else
            p -= up * drop;
    }
    m_Position = FromBullet(p);
    placeActor();
    return flags;
}
} // namespace Velta::Kit
