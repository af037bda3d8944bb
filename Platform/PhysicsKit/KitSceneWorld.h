#pragma once

// The Bullet objects behind a scene, for the layer's sources only.
#include <btBulletDynamicsCommon.h>

namespace Velta::Kit
{
class KitScene;

// Pairs that the scene's filter shader suppresses never reach the narrow phase.
class KitPairFilter final : public btOverlapFilterCallback
{
public:
    explicit KitPairFilter(const KitScene& scene) : m_Scene(scene) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                 btBroadphaseProxy* proxy1) const override;

private:
    const KitScene& m_Scene;
};

// Contacts are solved only for pairs whose flags ask for it.
class KitCollisionDispatcher final : public btCollisionDispatcher
{
public:
    KitCollisionDispatcher(btCollisionConfiguration* configuration, const KitScene& scene)
        : btCollisionDispatcher(configuration), m_Scene(scene)
    {
    }
    bool needsResponse(const btCollisionObject* body0, const btCollisionObject* body1) override;

private:
    const KitScene& m_Scene;
};

class KitSceneWorld
{
public:
    explicit KitSceneWorld(const KitScene& scene)
        : dispatcher(&configuration, scene), filter(scene),
          world(&dispatcher, &broadphase, &solver, &configuration)
    {
        world.getPairCache()->setOverlapFilterCallback(&filter);
    }

    btDefaultCollisionConfiguration configuration;
    KitCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    KitPairFilter filter;
    btDiscreteDynamicsWorld world;
    // The world side of joints with one actor; Bullet's own shared one would outlive the
    // foundation's allocator.
    btRigidBody fixedBody{0, nullptr, nullptr};
};
} // namespace Velta::Kit
