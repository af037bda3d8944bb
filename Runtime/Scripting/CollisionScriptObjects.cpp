#include "Runtime/Scripting/CollisionScriptObjects.h"

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Collision2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics3D/Collider.h"
#include "Runtime/Physics3D/CharacterController.h"
#include "Runtime/Physics3D/Collision.h"
#include "Runtime/Physics3D/ControllerHitReport.h"
#include "Runtime/Physics3D/PhysicsModule.h"
#include "Runtime/Physics3D/Rigidbody.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/Physics2DScriptingClasses.h"
#include "Runtime/Scripting/PhysicsScriptingClasses.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingObjectFields.h"

#include <cstdint>

namespace
{
// The script value VeltaEngine.ContactPoint.
struct ScriptContactPoint
{
    Vector3f point;
    Vector3f normal;
    std::int32_t thisColliderId;
    std::int32_t otherColliderId;
    float separation;
};
static_assert(sizeof(ScriptContactPoint) == 36);

// The script value VeltaEngine.ContactPoint2D.
struct ScriptContactPoint2D
{
    Vector2f point;
    Vector2f normal;
    Vector2f relativeVelocity;
    float separation;
    float normalImpulse;
    float tangentImpulse;
    std::int32_t otherColliderId;
    std::int32_t colliderId;
    std::int32_t otherRigidbodyId;
    std::int32_t rigidbodyId;
    std::int32_t enabled;
};
static_assert(sizeof(ScriptContactPoint2D) == 56);

std::int32_t InstanceIdOf(const Object* object)
{
    return object ? object->GetInstanceID() : 0;
}

ScriptingObject* WrapperOf(Object* object)
{
    return object ? GetOrCreateManagedWrapper(object) : nullptr;
}

template <class Point>
Point* ContactPointAt(ScriptingObject* array, std::int32_t index)
{
    return static_cast<Point*>(ScriptingArrayElementAddress(array, index));
}

ScriptingObjectPtr ContactArray3D(const Collision& record, int receiverSide,
                                  const ScriptingClass* pointClass)
{
    const auto count = static_cast<std::int32_t>(record.contacts.size());
    ScriptingObjectPtr array = ScriptingArrayNew(pointClass, count);
    if (array.Get() == nullptr)
        return array;
    const float sign = receiverSide == 0 ? 1.0f : -1.0f;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const ContactPointRecord& contact = record.contacts[std::size_t(i)];
        const std::int32_t first = InstanceIdOf(contact.firstCollider);
        const std::int32_t second = InstanceIdOf(contact.secondCollider);
        ScriptContactPoint& out = *ContactPointAt<ScriptContactPoint>(array.Get(), i);
        out.point = contact.point;
        out.normal = contact.normal * sign;
        out.thisColliderId = receiverSide == 0 ? first : second;
        out.otherColliderId = receiverSide == 0 ? second : first;
        out.separation = contact.separation;
    }
    return array;
}

void WriteField(ScriptingObject* object, const char* name, const void* value, std::size_t size)
{
    if (void* address = ScriptingObjectFieldAddress(object, name))
        std::memcpy(address, value, size);
}

template <class T>
void WriteValue(ScriptingObject* object, const char* name, const T& value)
{
    WriteField(object, name, &value, sizeof(T));
}

void WriteReference(ScriptingObject* object, const char* name, ScriptingObject* value)
{
    if (void* address = ScriptingObjectFieldAddress(object, name))
        *static_cast<ScriptingObjectPtr*>(address) = ScriptingObjectPtr(value);
}

// The 2D report's points as the receiver sees them, records in order and points in order.
ScriptingObjectPtr ContactArray2D(const Collision2D& report, const ScriptContactPoint2D& ids,
                                  const ScriptingClass* pointClass)
{
    ScriptingObjectPtr array = ScriptingArrayNew(pointClass, report.ContactPointCount());
    if (array.Get() == nullptr)
        return array;
    const float sign = report.Sign();
    std::int32_t index = 0;
    for (const ContactRecord& record : report.records)
        for (std::int32_t p = 0; p < record.pointCount && p < 2; ++p)
        {
            ScriptContactPoint2D& out = *ContactPointAt<ScriptContactPoint2D>(array.Get(), index++);
            out = ids;
            out.point = record.points[p];
            out.normal = Vector2f(record.normal.x * sign, record.normal.y * sign);
            out.relativeVelocity = Vector2f(record.relativeVelocities[p].x * sign,
                                            record.relativeVelocities[p].y * sign);
            out.separation = record.separations[p];
            out.normalImpulse = record.normalImpulses[p];
            out.tangentImpulse = record.tangentImpulses[p];
        }
    return array;
}
} // namespace

ScriptingObjectPtr MakeCollisionScriptObject(const Collision& record, int receiverSide)
{
    const PhysicsScriptingClasses& classes = GetPhysicsScriptingClasses();
    if (classes.collision == nullptr || classes.contactPoint == nullptr)
        return nullptr;
    ScriptingObjectPtr object = ScriptingObjectNew(classes.collision);
    if (object.Get() == nullptr)
        return object;
    const int other = receiverSide == 0 ? 1 : 0;
    WriteValue(object.Get(), "m_Impulse", record.impulse);
    WriteValue(object.Get(), "m_RelativeVelocity", record.RelativeVelocityFor(receiverSide));
    WriteReference(object.Get(), "m_Rigidbody", WrapperOf(record.bodies[other]));
    WriteReference(object.Get(), "m_Collider", WrapperOf(record.colliders[other]));
    WriteReference(object.Get(), "m_Contacts",
                   ContactArray3D(record, receiverSide, classes.contactPoint).Get());
    return object;
}

ScriptingObjectPtr MakeCollision2DScriptObject(const Collision2D& report)
{
    const Physics2DScriptingClasses& classes = GetPhysics2DScriptingClasses();
    if (classes.collision2D == nullptr || classes.contactPoint2D == nullptr)
        return nullptr;
    ScriptingObjectPtr object = ScriptingObjectNew(classes.collision2D);
    if (object.Get() == nullptr)
        return object;
    const bool receiverIsFirst = report.receiver == report.firstCollider;
    ScriptContactPoint2D ids{};
    ids.otherColliderId = InstanceIdOf(report.OtherCollider());
    ids.colliderId = InstanceIdOf(report.receiver);
    ids.otherRigidbodyId =
        InstanceIdOf(receiverIsFirst ? report.secondRigidbody : report.firstRigidbody);
    ids.rigidbodyId = InstanceIdOf(receiverIsFirst ? report.firstRigidbody : report.secondRigidbody);
    ids.enabled = report.enabled ? 1 : 0;
    WriteValue(object.Get(), "m_Collider", ids.otherColliderId);
    WriteValue(object.Get(), "m_OtherCollider", ids.colliderId);
    WriteValue(object.Get(), "m_Rigidbody", ids.otherRigidbodyId);
    WriteValue(object.Get(), "m_OtherRigidbody", ids.rigidbodyId);
    WriteReference(object.Get(), "m_Contacts", ContactArray2D(report, ids, classes.contactPoint2D).Get());
    WriteValue(object.Get(), "m_RelativeVelocity", report.RelativeVelocity());
    WriteValue(object.Get(), "m_Enabled", ids.enabled);
    return object;
}

ScriptingObjectPtr MakeControllerHitScriptObjectFor(const ControllerHitRecord& record)
{
    const ScriptingClass* hitClass = GetPhysicsScriptingClasses().controllerColliderHit;
    if (hitClass == nullptr)
        return nullptr;
    ScriptingObjectPtr object = ScriptingObjectNew(hitClass);
    if (object.Get() == nullptr)
        return object;
    WriteReference(object.Get(), "m_Controller", WrapperOf(record.controller));
    WriteReference(object.Get(), "m_Collider", WrapperOf(record.collider));
    WriteValue(object.Get(), "m_Point", record.point);
    WriteValue(object.Get(), "m_Normal", record.normal);
    WriteValue(object.Get(), "m_MoveDirection", record.moveDirection);
    WriteValue(object.Get(), "m_MoveLength", record.moveLength);
    WriteValue(object.Get(), "m_Push", std::int32_t(0));
    return object;
}

void InstallCollisionScriptConverters()
{
    SetControllerHitScriptMaker(&MakeControllerHitScriptObjectFor);
    SetCollisionScriptConverter(&MakeCollisionScriptObject);
    SetCollision2DScriptConverter(&MakeCollision2DScriptObject);
}
