#include "ScriptApi/VeltaEngine/Transform.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
using Quenix::Ref;
using Quenix::String;

namespace
{
using ObjectResult = Ref<Quenix::Object>;
using Self = Quenix::Object*;

Ref<Transform> AsTransform(const ObjectResult& result)
{
    return Ref<Transform>(static_cast<Transform*>(result.Get()));
}
} // namespace

Vector3 Transform::get_position()
{
    return InternalCall<"VeltaEngine.Transform::INTERNAL_get_position(VeltaEngine.Vector3&)",
                        void(Self, Vector3*)>::Get(this);
}

void Transform::set_position(const Vector3& value)
{
    InternalCall<"VeltaEngine.Transform::INTERNAL_set_position(VeltaEngine.Vector3&)",
                 void(Self, Vector3*)>::Set(this, value);
}

Vector3 Transform::get_localPosition()
{
    return InternalCall<"VeltaEngine.Transform::INTERNAL_get_localPosition(VeltaEngine.Vector3&)",
                        void(Self, Vector3*)>::Get(this);
}

void Transform::set_localPosition(const Vector3& value)
{
    InternalCall<"VeltaEngine.Transform::INTERNAL_set_localPosition(VeltaEngine.Vector3&)",
                 void(Self, Vector3*)>::Set(this, value);
}

Quaternion Transform::get_rotation()
{
    return InternalCall<"VeltaEngine.Transform::INTERNAL_get_rotation(VeltaEngine.Quaternion&)",
                        void(Self, Quaternion*)>::Get(this);
}

void Transform::set_rotation(const Quaternion& value)
{
    InternalCall<"VeltaEngine.Transform::INTERNAL_set_rotation(VeltaEngine.Quaternion&)",
                 void(Self, Quaternion*)>::Set(this, value);
}

Quaternion Transform::get_localRotation()
{
    return InternalCall<
        "VeltaEngine.Transform::INTERNAL_get_localRotation(VeltaEngine.Quaternion&)",
        void(Self, Quaternion*)>::Get(this);
}

void Transform::set_localRotation(const Quaternion& value)
{
    InternalCall<"VeltaEngine.Transform::INTERNAL_set_localRotation(VeltaEngine.Quaternion&)",
                 void(Self, Quaternion*)>::Set(this, value);
}

Vector3 Transform::get_localScale()
{
    return InternalCall<"VeltaEngine.Transform::INTERNAL_get_localScale(VeltaEngine.Vector3&)",
                        void(Self, Vector3*)>::Get(this);
}

void Transform::set_localScale(const Vector3& value)
{
    InternalCall<"VeltaEngine.Transform::INTERNAL_set_localScale(VeltaEngine.Vector3&)",
                 void(Self, Vector3*)>::Set(this, value);
}

Vector3 Transform::get_lossyScale()
{
    return InternalCall<"VeltaEngine.Transform::INTERNAL_get_lossyScale(VeltaEngine.Vector3&)",
                        void(Self, Vector3*)>::Get(this);
}

Matrix4x4 Transform::get_worldToLocalMatrix()
{
    return InternalCall<
        "VeltaEngine.Transform::INTERNAL_get_worldToLocalMatrix(VeltaEngine.Matrix4x4&)",
        void(Self, Matrix4x4*)>::Get(this);
}

Matrix4x4 Transform::get_localToWorldMatrix()
{
    return InternalCall<
        "VeltaEngine.Transform::INTERNAL_get_localToWorldMatrix(VeltaEngine.Matrix4x4&)",
        void(Self, Matrix4x4*)>::Get(this);
}

Ref<Transform> Transform::get_parent()
{
    return AsTransform(
        InternalCall<"VeltaEngine.Transform::get_parentInternal()", ObjectResult(Self)>::Invoke(
            this));
}

// Layout transforms have no script class yet, so there is no re-parenting warning to give.
void Transform::set_parent(const Ref<Transform>& value)
{
    InternalCall<"VeltaEngine.Transform::set_parentInternal(VeltaEngine.Transform)",
                 void(Self, Self)>::Invoke(this, value.Get());
}

void Transform::SetParent(const Ref<Transform>& parent, bool worldPositionStays)
{
    InternalCall<"VeltaEngine.Transform::SetParent(VeltaEngine.Transform,System.Boolean)",
                 void(Self, Self, bool)>::Invoke(this, parent.Get(), worldPositionStays);
}

Vector3 Transform::TransformDirection(Vector3 direction)
{
    return InternalCall<
        "VeltaEngine.Transform::INTERNAL_CALL_TransformDirection(VeltaEngine.Transform,VeltaEngine."
        "Vector3&,VeltaEngine.Vector3&)",
        void(Self, Vector3*, Vector3*)>::InvokeReturningValue(this, &direction);
}

Vector3 Transform::InverseTransformDirection(Vector3 direction)
{
    return InternalCall<
        "VeltaEngine.Transform::INTERNAL_CALL_InverseTransformDirection(VeltaEngine.Transform,"
        "VeltaEngine.Vector3&,VeltaEngine.Vector3&)",
        void(Self, Vector3*, Vector3*)>::InvokeReturningValue(this, &direction);
}

Vector3 Transform::TransformPoint(Vector3 point)
{
    return InternalCall<
        "VeltaEngine.Transform::INTERNAL_CALL_TransformPoint(VeltaEngine.Transform,VeltaEngine."
        "Vector3&,VeltaEngine.Vector3&)",
        void(Self, Vector3*, Vector3*)>::InvokeReturningValue(this, &point);
}

Vector3 Transform::InverseTransformPoint(Vector3 point)
{
    return InternalCall<
        "VeltaEngine.Transform::INTERNAL_CALL_InverseTransformPoint(VeltaEngine.Transform,"
        "VeltaEngine.Vector3&,VeltaEngine.Vector3&)",
        void(Self, Vector3*, Vector3*)>::InvokeReturningValue(this, &point);
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp)
{
    InternalCall<
        "VeltaEngine.Transform::INTERNAL_CALL_LookAt(VeltaEngine.Transform,VeltaEngine.Vector3&,"
        "VeltaEngine.Vector3&)",
        void(Self, Vector3*, Vector3*)>::Invoke(this, &worldPosition, &worldUp);
}

void Transform::LookAt(const Ref<Transform>& target, Vector3 worldUp)
{
    if (!IsAlive(target.Get()))
        return;
    LookAt(target->get_position(), worldUp);
}

void Transform::Translate(Vector3 delta, Space relativeTo)
{
    const Vector3 position = get_position();
    if (relativeTo == Space::World)
        set_position(delta + position);
    else
        set_position(position + TransformDirection(delta));
}

std::int32_t Transform::get_childCount()
{
    return InternalCall<"VeltaEngine.Transform::get_childCount()", std::int32_t(Self)>::Invoke(
        this);
}

Ref<Transform> Transform::GetChild(std::int32_t index)
{
    return AsTransform(InternalCall<"VeltaEngine.Transform::GetChild(System.Int32)",
                                    ObjectResult(Self, std::int32_t)>::Invoke(this, index));
}

void Transform::DetachChildren()
{
    InternalCall<"VeltaEngine.Transform::DetachChildren()", void(Self)>::Invoke(this);
}

void Transform::SetAsFirstSibling()
{
    InternalCall<"VeltaEngine.Transform::SetAsFirstSibling()", void(Self)>::Invoke(this);
}

Ref<Transform> Transform::Find(const String& path)
{
    return AsTransform(InternalCall<"VeltaEngine.Transform::Find(System.String)",
                                    ObjectResult(Self, Self)>::Invoke(this, path.Get()));
}

bool Transform::IsChildOf(const Ref<Transform>& parent)
{
    return InternalCall<"VeltaEngine.Transform::IsChildOf(VeltaEngine.Transform)",
                        bool(Self, Self)>::Invoke(this, parent.Get());
}

bool Transform::get_hasChanged()
{
    return InternalCall<"VeltaEngine.Transform::get_hasChanged()", bool(Self)>::Invoke(this);
}

void Transform::set_hasChanged(bool value)
{
    InternalCall<"VeltaEngine.Transform::set_hasChanged(System.Boolean)", void(Self, bool)>::Invoke(
        this, value);
}

Ref<Transform::ChildEnumerator> Transform::GetEnumerator()
{
    return Quenix::New<ChildEnumerator>(Ref<Transform>(this));
}

bool Transform::ChildEnumerator::MoveNext()
{
    const std::int32_t count = owner->get_childCount();
    ++index;
    return index < count;
}

Ref<Quenix::Object> Transform::ChildEnumerator::get_Current()
{
    return Ref<Quenix::Object>(owner->GetChild(index));
}

const Quenix::ClassInfo& Transform::ChildEnumerator::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&ChildEnumerator::owner, "owner", kFieldPrivate),
        DescribeField(&ChildEnumerator::index, "index", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&ChildEnumerator::MoveNext>("MoveNext"),
        DescribeMethod<&ChildEnumerator::get_Current>("get_Current"),
        DescribeMethod<&ChildEnumerator::Reset>("Reset"),
    };
    static const ClassInfo info = DescribeClass<ChildEnumerator>(
        "", "ChildEnumerator", fields, methods, Interfaces<System::Collections::IEnumerator>());
    return info;
}

const Quenix::ClassInfo& Transform::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&Transform::get_position>("get_position"),
        DescribeMethod<&Transform::get_parent>("get_parent"),
        DescribeMethod<static_cast<void (Transform::*)(const Ref<Transform>&)>(
            &Transform::SetParent)>("SetParent"),
        DescribeMethod<&Transform::get_childCount>("get_childCount"),
    };
    static const ClassInfo info =
        DescribeClass<Transform>("VeltaEngine", "Transform", methods, Nested<ChildEnumerator>());
    return info;
}
} // namespace VeltaEngine
