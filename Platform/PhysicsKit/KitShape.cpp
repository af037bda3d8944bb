#include "Platform/PhysicsKit/KitShape.h"

#include "Platform/PhysicsKit/KitBullet.h"
#include "Platform/PhysicsKit/KitErrors.h"
#include "Platform/PhysicsKit/KitHeightField.h"
#include "Platform/PhysicsKit/KitMesh.h"
#include "Platform/PhysicsKit/KitRigidActor.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>

namespace Velta::Kit
{
namespace
{
bool IsValidScale(const KitVec3& s)
{
    return KitIsFinite(s) && s.x != 0 && s.y != 0 && s.z != 0;
}

// Beyond this size, in metres along any axis, the sums of Bullet's bounds overflow.
constexpr float kMaxHeightFieldExtent = 1e18f;

bool FitsHeightFieldExtent(const KitHeightField& field, const KitVec3& s)
{
    const float height = std::max(std::fabs(field.getMinHeight()), std::fabs(field.getMaxHeight()));
    return float(field.getNbRows() - 1) * s.y < kMaxHeightFieldExtent &&
           height * s.x < kMaxHeightFieldExtent &&
           float(field.getNbColumns() - 1) * s.z < kMaxHeightFieldExtent;
}

KitMeshBase* MeshOf(const KitGeometry& geometry)
{
    if (geometry.type == KitGeometryType::TriangleMesh)
        return geometry.triangleMesh;
    if (geometry.type == KitGeometryType::ConvexMesh)
        return geometry.convexMesh;
    if (geometry.type == KitGeometryType::HeightField)
        return geometry.heightField;
    return nullptr;
}

void Acquire(const KitGeometry& geometry)
{
    if (KitMeshBase* mesh = MeshOf(geometry))
        mesh->acquireReference();
}

void Release(const KitGeometry& geometry)
{
    if (KitMeshBase* mesh = MeshOf(geometry))
        mesh->release();
}
} // namespace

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
    case KitGeometryType::TriangleMesh:
        return triangleMesh && IsValidScale(meshScale);
    case KitGeometryType::ConvexMesh:
        return convexMesh && IsValidScale(meshScale);
    case KitGeometryType::HeightField:
        return heightField && IsValidScale({heightScale, rowScale, columnScale}) &&
               rowScale > 0 && columnScale > 0 && heightScale > 0 &&
               FitsHeightFieldExtent(*heightField, {heightScale, rowScale, columnScale});
    }
    return false;
}

KitShape::KitShape(const KitGeometry& geometry, KitMaterial& material, int flags)
    : m_Geometry(geometry), m_Material(&material), m_Flags(flags)
{
    if (!m_Geometry.isValid() && MeshOf(m_Geometry) == nullptr &&
        (m_Geometry.type == KitGeometryType::TriangleMesh ||
         m_Geometry.type == KitGeometryType::ConvexMesh ||
         m_Geometry.type == KitGeometryType::HeightField))
    {
        VELTA_KIT_INVALID_PARAMETER("PxShape::create: mesh geometry without a mesh");
        m_Geometry = KitGeometry::Sphere(0.01f);
    }
    Acquire(m_Geometry);
    rebuild();
}

KitShape::~KitShape()
{
    delete m_BulletShape;
    delete m_InnerShape;
    Release(m_Geometry);
}

void KitShape::release()
{
    if (m_Actor)
        m_Actor->detachShape(*this);
    delete this;
}

// Bullet centres its terrain on the middle of its bounds; the kit's height field starts at the
// shape's origin, so the terrain sits in a compound of one child, moved by half its size.
btCollisionShape* KitShape::MakeHeightFieldShape()
{
    const KitHeightField& field = *m_Geometry.heightField;
    auto* terrain = new btHeightfieldTerrainShape(
        int(field.getNbRows()), int(field.getNbColumns()), field.bulletHeights().data(), 1.0f,
        field.getMinHeight(), field.getMaxHeight(), 1, PHY_FLOAT, false);
    terrain->setLocalScaling(
        btVector3(m_Geometry.rowScale, m_Geometry.heightScale, m_Geometry.columnScale));
    terrain->setUserPointer(this);
    m_InnerShape = terrain;
    auto* compound = new btCompoundShape(false, 1);
    btTransform offset = btTransform::getIdentity();
    offset.setOrigin(btVector3((field.getNbRows() - 1) * 0.5f * m_Geometry.rowScale,
                               (field.getMinHeight() + field.getMaxHeight()) * 0.5f *
                                   m_Geometry.heightScale,
                               (field.getNbColumns() - 1) * 0.5f * m_Geometry.columnScale));
    compound->addChildShape(offset, terrain);
    return compound;
}

void KitShape::rebuild()
{
    m_InnerShape = nullptr;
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
    case KitGeometryType::TriangleMesh:
        m_BulletShape = new btScaledBvhTriangleMeshShape(m_Geometry.triangleMesh->bulletShape(),
                                                         ToBullet(m_Geometry.meshScale));
        break;
    case KitGeometryType::ConvexMesh:
    {
        const auto& vertices = m_Geometry.convexMesh->getVertices();
        auto* hull = new btConvexHullShape(&vertices[0].x, static_cast<int>(vertices.size()),
                                           sizeof(KitVec3));
        hull->setLocalScaling(ToBullet(m_Geometry.meshScale));
        hull->setMargin(0.01f);
        m_BulletShape = hull;
        break;
    }
    case KitGeometryType::HeightField:
        m_BulletShape = MakeHeightFieldShape();
        break;
    }
    m_BulletShape->setUserPointer(this);
}

void KitShape::setGeometry(const KitGeometry& geometry)
{
    if (!geometry.isValid())
        return VELTA_KIT_INVALID_PARAMETER("PxShape::setGeometry: geometry is not valid");
    // The actor lets go of the old Bullet shape before it is freed.
    btCollisionShape* old = m_BulletShape;
    btCollisionShape* oldInner = m_InnerShape;
    const KitGeometry previous = m_Geometry;
    Acquire(geometry);
    m_Geometry = geometry;
    rebuild();
    if (m_Actor)
        m_Actor->rebuildCollisionShape();
    delete old;
    delete oldInner;
    Release(previous);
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
