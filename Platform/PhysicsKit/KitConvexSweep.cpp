#include "Platform/PhysicsKit/KitConvexSweep.h"

#include "Platform/PhysicsKit/KitCapsuleTriangleCast.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btSubSimplexConvexCast.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>

namespace Velta::Kit
{
namespace
{
// Hands results on with the compound child's index as their triangle index.
class ChildResult final : public btCollisionWorld::ConvexResultCallback
{
public:
    ChildResult(btCollisionWorld::ConvexResultCallback& user, int child)
        : m_User(user), m_Child(child)
    {
        m_closestHitFraction = user.m_closestHitFraction;
        m_collisionFilterGroup = user.m_collisionFilterGroup;
        m_collisionFilterMask = user.m_collisionFilterMask;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normalInWorldSpace) override
    {
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        info.m_triangleIndex = m_Child;
        result.m_localShapeInfo = &info;
        const btScalar fraction = m_User.addSingleResult(result, normalInWorldSpace);
        m_closestHitFraction = m_User.m_closestHitFraction;
        return fraction;
    }

private:
    btCollisionWorld::ConvexResultCallback& m_User;
    int m_Child;
};

// Casts the shape, moving from `from` to `to` in the mesh's frame, at each triangle it is
// given; hits go to the result callback in world terms.
class TriangleCast final : public btTriangleCallback
{
public:
    TriangleCast(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                 const btTransform& meshToWorld, const btCollisionObject& object,
                 btCollisionWorld::ConvexResultCallback& result)
        : m_Shape(shape), m_From(from), m_To(to), m_MeshToWorld(meshToWorld), m_Object(object),
          m_Result(result)
    {
        m_Motion = to.getOrigin() - from.getOrigin();
        if (shape.getShapeType() != CAPSULE_SHAPE_PROXYTYPE || !(from.getBasis() == to.getBasis()))
            return;
        m_Capsule = static_cast<const btCapsuleShape*>(&shape);
        btVector3 axis(0, 0, 0);
        axis[m_Capsule->getUpAxis()] = m_Capsule->getHalfHeight();
        m_AxisTop = from * axis;
        m_AxisBottom = from * -axis;
    }
    void processTriangle(btVector3* corners, int, int) override
    {
        if (m_Capsule)
        {
            KitCapsuleTriangleHit hit;
            const KitCapsuleCastResult result =
                KitCastCapsuleAtTriangle(m_AxisTop, m_AxisBottom, m_Capsule->getRadius(),
                                         m_Motion, corners, m_Result.m_closestHitFraction, hit);
            if (result == KitCapsuleCastResult::Miss)
                return;
            if (result == KitCapsuleCastResult::Hit)
                return Report(hit.fraction, hit.normal, hit.point);
        }
        CastByGjk(corners);
    }

private:
    void CastByGjk(btVector3* corners)
    {
        btTriangleShape triangle(corners[0], corners[1], corners[2]);
        triangle.setMargin(0);
        btVoronoiSimplexSolver solver;
        btSubsimplexConvexCast cast(&m_Shape, &triangle, &solver);
        btConvexCast::CastResult hit;
        hit.m_fraction = m_Result.m_closestHitFraction;
        const btTransform identity = btTransform::getIdentity();
        if (!cast.calcTimeOfImpact(m_From, m_To, identity, identity, hit))
            return;
        if (hit.m_normal.length2() <= btScalar(1e-4) || hit.m_fraction >= m_Result.m_closestHitFraction)
            return;
        Report(hit.m_fraction, hit.m_normal.normalized(), hit.m_hitPoint);
    }
    // A contact on a triangle, in the mesh's frame.
    void Report(btScalar fraction, const btVector3& normal, const btVector3& point)
    {
        // Moving along or away from a surface is no contact.
        if (normal.dot(m_Motion) >= 0)
            return;
        btCollisionWorld::LocalConvexResult local(&m_Object, nullptr,
                                                  m_MeshToWorld.getBasis() * normal,
                                                  m_MeshToWorld * point, fraction);
        m_Result.addSingleResult(local, true);
    }

    // A capsule that does not turn is cast in closed form.
    const btCapsuleShape* m_Capsule = nullptr;
    btVector3 m_AxisTop, m_AxisBottom, m_Motion;
    const btConvexShape& m_Shape;
    btTransform m_From, m_To, m_MeshToWorld;
    const btCollisionObject& m_Object;
    btCollisionWorld::ConvexResultCallback& m_Result;
};

// The shape's box at a pose; a capsule's from its axis ends, which is the same box at less
// cost than Bullet's.
void ShapeBox(const btConvexShape& shape, const btTransform& pose, btVector3& low, btVector3& high)
{
    if (shape.getShapeType() != CAPSULE_SHAPE_PROXYTYPE)
        return shape.getAabb(pose, low, high);
    const auto& capsule = static_cast<const btCapsuleShape&>(shape);
    btVector3 axis(0, 0, 0);
    axis[capsule.getUpAxis()] = capsule.getHalfHeight();
    const btVector3 top = pose * axis, bottom = pose * -axis;
    const btScalar r = capsule.getRadius();
    low = top;
    low.setMin(bottom);
    high = top;
    high.setMax(bottom);
    low -= btVector3(r, r, r);
    high += btVector3(r, r, r);
}

// The box the shape sweeps through in a frame whose transform is given.
void SweptBox(const btConvexShape& shape, const btTransform& from, const btTransform& to,
              btVector3& low, btVector3& high)
{
    btVector3 lowTo, highTo;
    ShapeBox(shape, from, low, high);
    ShapeBox(shape, to, lowTo, highTo);
    low.setMin(lowTo);
    high.setMax(highTo);
}

bool IsMesh(const btCollisionShape& shape)
{
    return shape.getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE ||
           shape.getShapeType() == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE;
}

void SweepMesh(const btConvexShape& shape, const btTransform& from, const btTransform& to,
               const btCollisionObject& object, const btCollisionShape& mesh,
               const btTransform& meshToWorld, btCollisionWorld::ConvexResultCallback& result)
{
    const btTransform toMesh = meshToWorld.inverse();
    const btTransform fromLocal = toMesh * from, toLocal = toMesh * to;
    TriangleCast cast(shape, fromLocal, toLocal, meshToWorld, object, result);
    btVector3 low, high;
    SweptBox(shape, fromLocal, toLocal, low, high);
    if (mesh.getShapeType() == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE)
        static_cast<const btScaledBvhTriangleMeshShape&>(mesh).processAllTriangles(&cast, low, high);
    else
    {
        btVector3 boxLow, boxHigh;
        ShapeBox(shape, btTransform(fromLocal.getBasis()), boxLow, boxHigh);
        // Bullet's mesh walk is not const, though it changes nothing.
        const_cast<btBvhTriangleMeshShape&>(static_cast<const btBvhTriangleMeshShape&>(mesh))
            .performConvexcast(
            &cast, fromLocal.getOrigin(), toLocal.getOrigin(), boxLow, boxHigh);
    }
}

void SweepObject(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                 btCollisionObject& object, btCollisionWorld::ConvexResultCallback& result)
{
    const btCollisionShape* objectShape = object.getCollisionShape();
    const btTransform& pose = object.getWorldTransform();
    if (!objectShape->isCompound())
    {
        if (IsMesh(*objectShape))
            SweepMesh(shape, from, to, object, *objectShape, pose, result);
        else
            btCollisionWorld::objectQuerySingle(&shape, from, to, &object, objectShape, pose,
                                                result, 0);
        return;
    }
    const auto& compound = static_cast<const btCompoundShape&>(*objectShape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
    {
        const btCollisionShape& child = *compound.getChildShape(i);
        const btTransform childPose = pose * compound.getChildTransform(i);
        ChildResult childResult(result, i);
        if (IsMesh(child))
            SweepMesh(shape, from, to, object, child, childPose, childResult);
        else if (child.isConvex() || child.isConcave())
            btCollisionWorld::objectQuerySingle(&shape, from, to, &object, &child, childPose,
                                                childResult, 0);
        result.m_closestHitFraction = std::min(result.m_closestHitFraction,
                                               childResult.m_closestHitFraction);
    }
}

// The objects whose boxes meet the swept box and that the callback wants.
class SweptObjects final : public btBroadphaseAabbCallback
{
public:
    SweptObjects(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                 btCollisionWorld::ConvexResultCallback& result)
        : m_Shape(shape), m_From(from), m_To(to), m_Result(result)
    {
    }
    bool process(const btBroadphaseProxy* proxy) override
    {
        if (m_Result.m_closestHitFraction == 0 ||
            !m_Result.needsCollision(const_cast<btBroadphaseProxy*>(proxy)))
            return true;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        SweepObject(m_Shape, m_From, m_To, *object, m_Result);
        return true;
    }

private:
    const btConvexShape& m_Shape;
    const btTransform& m_From;
    const btTransform& m_To;
    btCollisionWorld::ConvexResultCallback& m_Result;
};
} // namespace

void KitConvexSweepTest(const btCollisionWorld& world, const btConvexShape& shape,
                        const btTransform& from, const btTransform& to,
                        btCollisionWorld::ConvexResultCallback& callback)
{
    btVector3 low, high;
    SweptBox(shape, from, to, low, high);
    SweptObjects objects(shape, from, to, callback);
    const_cast<btCollisionWorld&>(world).getBroadphase()->aabbTest(low, high, objects);
}
} // namespace Velta::Kit
