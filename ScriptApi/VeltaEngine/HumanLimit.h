#pragma once

#include "Platform/Quenix/QuenixFwd.h"
#include "ScriptApi/VeltaEngine/Vector3.h"

namespace VeltaEngine
{
// The angle range (radians, per muscle axis) a human bone may turn through: the smallest and
// the largest angle about each of its three axes.
struct HumanLimit
{
    QUENIX_STRUCT(HumanLimit);

public:
    Vector3 m_Min;
    Vector3 m_Max;

    Vector3 get_min() const { return m_Min; }
    void set_min(Vector3 value) { m_Min = value; }
    Vector3 get_max() const { return m_Max; }
    void set_max(Vector3 value) { m_Max = value; }
};
static_assert(sizeof(HumanLimit) == 24, "the limit record is two vectors of three floats");
} // namespace VeltaEngine
