#pragma once

#include "Platform/Quenix/QuenixFwd.h"
#include "ScriptApi/VeltaEngine/Vector3.h"

namespace VeltaEngine
{
// A half line: its origin and its direction, crossing internal calls as six floats. Made from a
// direction, it keeps the unit-length copy, so its direction is unit length or zero.
struct Ray
{
    QUENIX_STRUCT(Ray);

public:
    Vector3 m_Origin;
    Vector3 m_Direction;

    constexpr Ray() = default;
    Ray(const Vector3& origin, const Vector3& direction)
        : m_Origin(origin), m_Direction(direction.GetUnitLengthCopy())
    {
    }
    constexpr Vector3 get_origin() const { return m_Origin; }
    constexpr Vector3 get_direction() const { return m_Direction; }
    constexpr Vector3 GetPointAt(float distance) const
    {
        return Vector3::Add(m_Origin, Vector3::MultiplyByScalar(m_Direction, distance));
    }
    Quenix::String ToString() const;
};
} // namespace VeltaEngine
