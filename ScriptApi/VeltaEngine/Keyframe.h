#pragma once

#include "Platform/Quenix/ClassMacro.h"

#include <cstdint>

namespace VeltaEngine
{
// One key of an animation curve: its time and value and the slopes into and out of it.
struct Keyframe
{
    QUENIX_STRUCT(Keyframe);

public:
    constexpr Keyframe() = default;
    constexpr Keyframe(float time, float value) : m_Time(time), m_Value(value) {}
    constexpr Keyframe(float time, float value, float inSlope, float outSlope)
        : m_Time(time), m_Value(value), m_InSlope(inSlope), m_OutSlope(outSlope)
    {
    }

    constexpr float get_time() const { return m_Time; }
    void set_time(float value) { m_Time = value; }
    constexpr float get_value() const { return m_Value; }
    void set_value(float value) { m_Value = value; }
    constexpr float get_inTangent() const { return m_InSlope; }
    void set_inTangent(float value) { m_InSlope = value; }
    constexpr float get_outTangent() const { return m_OutSlope; }
    void set_outTangent(float value) { m_OutSlope = value; }
    // There are no tangent modes at run time.
    constexpr std::int32_t get_tangentMode() const { return 0; }
    void set_tangentMode(std::int32_t) {}

    float m_Time = 0.0f;
    float m_Value = 0.0f;
    float m_InSlope = 0.0f;
    float m_OutSlope = 0.0f;
};
static_assert(sizeof(Keyframe) == 16, "a key is four floats, as the curve code reads it");
} // namespace VeltaEngine
