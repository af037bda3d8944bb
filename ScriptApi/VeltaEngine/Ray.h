#pragma once

#include "ScriptApi/VeltaEngine/Vector3.h"

namespace VeltaEngine
{
// A half line: its origin and its direction, crossing internal calls as six floats.
struct Ray
{
    QUENIX_STRUCT(Ray);

public:
    Vector3 m_Origin;
    Vector3 m_Direction;

    constexpr Ray() = default;
    constexpr Ray(const Vector3& origin, const Vector3& direction) : m_Origin(origin), m_Direction(direction) {}
    constexpr Vector3 get_origin() const { return m_Origin; }
    constexpr Vector3 get_direction() const { return m_Direction; }
};
} // namespace VeltaEngine
