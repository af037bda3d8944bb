#pragma once

#include "Platform/Quenix/Enumerable.h"
#include "ScriptApi/VeltaEngine/Component.h"
#include "ScriptApi/VeltaEngine/Matrix4x4.h"
#include "ScriptApi/VeltaEngine/Quaternion.h"
#include "ScriptApi/VeltaEngine/Vector3.h"

#include <cstdint>

namespace VeltaEngine
{
// The reference frame of Translate: the world axes, or the transform's own rotated axes.
enum class Space : std::int32_t
{
    World = 0,
    Self = 1,
};

// The script-side handle of an engine transform: each accessor is one internal call with the
// value passed by address; the conveniences are computed here with the quaternion code.
class Transform : public Component
{
    QUENIX_CLASS(Transform, Component);

public:
    Transform() = default;

    Vector3 get_position();
    void set_position(const Vector3& value);
    Vector3 get_localPosition();
    void set_localPosition(const Vector3& value);
    Quaternion get_rotation();
    void set_rotation(const Quaternion& value);
    Quaternion get_localRotation();
    void set_localRotation(const Quaternion& value);
    Vector3 get_localScale();
    void set_localScale(const Vector3& value);
    Vector3 get_lossyScale();
    Matrix4x4 get_worldToLocalMatrix();
    Matrix4x4 get_localToWorldMatrix();

    Quenix::Ref<Transform> get_parent();
    void set_parent(const Quenix::Ref<Transform>& value);
    void SetParent(const Quenix::Ref<Transform>& parent) { SetParent(parent, true); }
    void SetParent(const Quenix::Ref<Transform>& parent, bool worldPositionStays);

    Vector3 TransformDirection(Vector3 direction);
    Vector3 InverseTransformDirection(Vector3 direction);
    Vector3 TransformPoint(Vector3 point);
    Vector3 TransformPoint(float x, float y, float z) { return TransformPoint(Vector3(x, y, z)); }
    Vector3 InverseTransformPoint(Vector3 point);

    void LookAt(Vector3 worldPosition, Vector3 worldUp);
    void LookAt(Vector3 worldPosition) { LookAt(worldPosition, Vector3(0.0f, 1.0f, 0.0f)); }
    void LookAt(const Quenix::Ref<Transform>& target) { LookAt(target, Vector3(0.0f, 1.0f, 0.0f)); }
    void LookAt(const Quenix::Ref<Transform>& target, Vector3 worldUp);

    void Translate(Vector3 delta, Space relativeTo);
    void Translate(Vector3 delta) { Translate(delta, Space::Self); }

    Vector3 GetLocalEulerDegrees() { return get_localRotation().GetEulerDegrees(); }
    void SetLocalEulerDegrees(Vector3 degrees)
    {
        set_localRotation(Quaternion::FromEulerDegrees(degrees));
    }
    Vector3 GetRightAxis()
    {
        return Quaternion::RotateVector(get_rotation(), Vector3(1.0f, 0.0f, 0.0f));
    }
    Vector3 GetUpAxis()
    {
        return Quaternion::RotateVector(get_rotation(), Vector3(0.0f, 1.0f, 0.0f));
    }
    Vector3 GetForwardAxis()
    {
        return Quaternion::RotateVector(get_rotation(), Vector3(0.0f, 0.0f, 1.0f));
    }

    std::int32_t get_childCount();
    Quenix::Ref<Transform> GetChild(std::int32_t index);
    void DetachChildren();
    void SetAsFirstSibling();
    Quenix::Ref<Transform> Find(const Quenix::String& path);
    bool IsChildOf(const Quenix::Ref<Transform>& parent);
    bool get_hasChanged();
    void set_hasChanged(bool value);

    class ChildEnumerator;
    // A new enumerator over the children, before the first one.
    Quenix::Ref<ChildEnumerator> GetEnumerator();
};

// Reads the child count afresh at each step, so children added or removed during a walk change
// where it stops; Current before the first or after the last step fails as GetChild does.
class Transform::ChildEnumerator final : public Quenix::Object,
                                         public System::Collections::IEnumerator
{
    QUENIX_CLASS(ChildEnumerator, Quenix::Object);

public:
    ChildEnumerator() = default;
    explicit ChildEnumerator(const Quenix::Ref<Transform>& owner) : owner(owner) {}

    bool MoveNext() override;
    Quenix::Ref<Quenix::Object> get_Current() override;
    void Reset() override { index = -1; }

    Quenix::Ref<Transform> owner;
    std::int32_t index = -1;
};
} // namespace VeltaEngine
