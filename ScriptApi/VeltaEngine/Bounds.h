#pragma once

#include "ScriptApi/VeltaEngine/Vector3.h"

namespace VeltaEngine
{
// An axis-aligned box: its center and its extents (half the size on each axis), computed on
// the script side. Corners and size are derived on every call.
struct Bounds
{
    QUENIX_STRUCT(Bounds);

public:
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    Bounds(const Vector3& inCenter, const Vector3& size)
        : center(inCenter), extents(Vector3::MultiplyByScalar(size, 0.5f))
    {
    }

    Vector3 get_center() const { return center; }
    void set_center(const Vector3& value) { center = value; }
    Vector3 get_extents() const { return extents; }
    void set_extents(const Vector3& value) { extents = value; }
    Vector3 GetSize() const { return Vector3::MultiplyByScalar(extents, 2.0f); }
    void SetSize(const Vector3& size) { extents = Vector3::MultiplyByScalar(size, 0.5f); }
    Vector3 GetMin() const { return Vector3::Subtract(center, extents); }
    Vector3 GetMax() const { return Vector3::Add(center, extents); }
    void SetMinMax(const Vector3& min, const Vector3& max);
    void SetMin(const Vector3& min) { SetMinMax(min, GetMax()); }
    void SetMax(const Vector3& max) { SetMinMax(GetMin(), max); }
    void EncapsulatePoint(const Vector3& point);
    void EncapsulateBounds(const Bounds& other);

    // The operators: centers and extents within Vector3::AreClose.
    static bool AreEqual(const Bounds& a, const Bounds& b);
    static bool AreNotEqual(const Bounds& a, const Bounds& b) { return !AreEqual(a, b); }
    // Exact: only a boxed Bounds with equal center and extents.
    bool EqualsObject(const Quenix::Ref<Quenix::Object>& other) const;
    int ComputeHash() const;
    Quenix::String ToText() const;
};

static_assert(sizeof(Bounds) == 24, "Bounds is six floats");
} // namespace VeltaEngine
