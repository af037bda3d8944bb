#pragma once

#include "Platform/PhysicsKit/KitMath.h"

#include <vector>

class btRigidBody;
class btCompoundShape;

namespace Velta::Kit
{
class KitScene;
class KitShape;

enum KitActorTypeFlag : int
{
    kKitActorRigidStatic = 1,
    kKitActorRigidDynamic = 2,
};

// An actor in a scene: a Bullet body whose collision shape is a compound of the actor's shapes.
class KitRigidActor
{
public:
    virtual ~KitRigidActor();
    KitRigidActor(const KitRigidActor&) = delete;
    KitRigidActor& operator=(const KitRigidActor&) = delete;

    virtual bool isDynamic() const = 0;
    KitTransform getGlobalPose() const;
    // Refused when not finite or the rotation is not of unit length; the actor keeps its pose.
    void setGlobalPose(const KitTransform& pose, bool autowake = true);
    // The actor does not own its shapes; a released shape detaches itself.
    bool attachShape(KitShape& shape);
    void detachShape(KitShape& shape);
    unsigned getNbShapes() const { return static_cast<unsigned>(m_Shapes.size()); }
    KitShape* getShape(unsigned index) const
    {
        return index < m_Shapes.size() ? m_Shapes[index] : nullptr;
    }
    KitScene* getScene() const { return m_Scene; }
    void release();
    void* userData = nullptr;

    // For the shapes and the scene.
    void rebuildCollisionShape();
    btRigidBody* bulletBody() const { return m_Body; }
    void setSceneInternal(KitScene* scene) { m_Scene = scene; }
    // The shape of a Bullet child index, or the first shape.
    KitShape* shapeOfChild(int childIndex) const;

protected:
    explicit KitRigidActor(const KitTransform& pose);
    virtual void onShapesChanged() {}

    btRigidBody* m_Body;
    btCompoundShape* m_Compound;
    std::vector<KitShape*> m_Shapes;
    KitScene* m_Scene = nullptr;
};

class KitRigidStatic final : public KitRigidActor
{
public:
    explicit KitRigidStatic(const KitTransform& pose) : KitRigidActor(pose) {}
    bool isDynamic() const override { return false; }
};
} // namespace Velta::Kit
