#pragma once

#include "Platform/PhysicsKit/KitFilterData.h"
#include "Platform/PhysicsKit/KitGeometry.h"

class btCollisionShape;

namespace Velta::Kit
{
class KitMaterial;
class KitRigidActor;

enum KitShapeFlag : int
{
    kKitShapeSimulation = 1,
    kKitShapeSceneQuery = 2,
    kKitShapeTrigger = 4,
};

// One collision volume of an actor, in the actor's frame.
class KitShape
{
public:
    KitShape(const KitGeometry& geometry, KitMaterial& material, int flags);
    ~KitShape();
    KitShape(const KitShape&) = delete;
    KitShape& operator=(const KitShape&) = delete;

    const KitGeometry& getGeometry() const { return m_Geometry; }
    // Refused when the geometry is invalid; the actor then rebuilds its collision shape.
    void setGeometry(const KitGeometry& geometry);
    const KitTransform& getLocalPose() const { return m_LocalPose; }
    void setLocalPose(const KitTransform& pose);
    KitMaterial* getMaterial() const { return m_Material; }
    void setMaterial(KitMaterial& material) { m_Material = &material; }
    int getFlags() const { return m_Flags; }
    // Refused for a trigger that also simulates.
    void setFlags(int flags);
    bool isTrigger() const { return (m_Flags & kKitShapeTrigger) != 0; }
    const KitFilterData& getSimulationFilterData() const { return m_SimulationFilter; }
    void setSimulationFilterData(const KitFilterData& data) { m_SimulationFilter = data; }
    const KitFilterData& getQueryFilterData() const { return m_QueryFilter; }
    void setQueryFilterData(const KitFilterData& data) { m_QueryFilter = data; }
    float getContactOffset() const { return m_ContactOffset; }
    void setContactOffset(float offset);
    KitRigidActor* getActor() const { return m_Actor; }
    void* userData = nullptr;

    // For the actor and the scene.
    btCollisionShape* bulletShape() const { return m_BulletShape; }
    void setActorInternal(KitRigidActor* actor) { m_Actor = actor; }
    void release();

private:
    void rebuild();
    btCollisionShape* MakeHeightFieldShape();

    KitGeometry m_Geometry;
    KitTransform m_LocalPose;
    KitMaterial* m_Material;
    int m_Flags;
    KitFilterData m_SimulationFilter;
    KitFilterData m_QueryFilter;
    float m_ContactOffset = 0.02f;
    KitRigidActor* m_Actor = nullptr;
    btCollisionShape* m_BulletShape = nullptr;
    // The shape inside m_BulletShape when that is a wrapper of the kit's own.
    btCollisionShape* m_InnerShape = nullptr;
};
} // namespace Velta::Kit
