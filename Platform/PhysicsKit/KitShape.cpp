#include "Platform/PhysicsKit/KitShape.h"

#include "Platform/PhysicsKit/KitErrors.h"
#include "Platform/PhysicsKit/KitRigidActor.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

namespace Velta::Kit
{
bool KitGeometry::isValid() const
{
    switch (type)
    {
    case KitGeometryType::Sphere:
        return KitIsFinite(radius) && radius > 0;
    case KitGeometryType::Capsule:
        return KitIsFinite(radius) && radius > 0 && KitIsFinite(halfHeight) && halfHeight >= 0;
    case KitGeometryType::Box:
        return KitIsFinite(halfExtents) && halfExtents.x > 0 && halfExtents.y > 0 &&
               halfExtents.z > 0;
    }
    return false;
}

KitShape::KitShape(const KitGeometry& geometry, KitMaterial& material, int flags)
    : m_Geometry(geometry), m_Material(&material), m_Flags(flags)
{
    rebuild();
}

KitShape::~KitShape()
{
    delete m_BulletShape;
}

void KitShape::release()
{
    if (m_Actor)
        m_Actor->detachShape(*this);
    delete this;
}

void KitShape::rebuild()
{
    switch (m_Geometry.type)
    {
    case KitGeometryType::Sphere:
        m_BulletShape = new btSphereShape(m_Geometry.radius);
        break;
    case KitGeometryType::Capsule:
        m_BulletShape = new btCapsuleShapeX(m_Geometry.radius, 2 * m_Geometry.halfHeight);
        break;
    case KitGeometryType::Box:
    {
        const KitVec3& h = m_Geometry.halfExtents;
        btBoxShape* box = new btBoxShape(btVector3(h.x, h.y, h.z));
        // The box's margin is inside its extents; keep it small so thin boxes stay boxes.
        box->setMargin(std::min(0.04f, std::min(h.x, std::min(h.y, h.z)) * 0.1f));
        m_BulletShape = box;
        break;
    }
    }
    m_BulletShape->setUserPointer(this);
}

void KitShape::setGeometry(const KitGeometry& geometry)
{
    if (!geometry.isValid())
        return VELTA_KIT_INVALID_PARAMETER("PxShape::setGeometry: geometry is not valid");
    // The actor lets go of the old Bullet shape before it is freed.
    btCollisionShape* old = m_BulletShape;
    m_Geometry = geometry;
    rebuild();
    if (m_Actor)
        m_Actor->rebuildCollisionShape();
    delete old;
}

void KitShape::setLocalPose(const KitTransform& pose)
{
    if (!KitIsValidPose(pose))
        return VELTA_KIT_INVALID_PARAMETER("PxShape::setLocalPose: pose is not valid.");
    m_LocalPose = pose;
    if (m_Actor)
        m_Actor->rebuildCollisionShape();
}

void KitShape::setFlags(int flags)
{
    if ((flags & kKitShapeTrigger) && (flags & kKitShapeSimulation))
        return VELTA_KIT_INVALID_PARAMETER("PxShape::setFlags: shapes cannot simultaneously be "
                                           "trigger shapes and simulation shapes.");
    m_Flags = flags;
    if (m_Actor)
        m_Actor->rebuildCollisionShape();
}

void KitShape::setContactOffset(float offset)
{
    if (!(offset >= 0) || !KitIsFinite(offset))
        return VELTA_KIT_INVALID_PARAMETER("PxShape::setContactOffset: invalid float");
    m_ContactOffset = offset;
}
} // namespace Velta::Kit
