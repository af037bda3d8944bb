#pragma once

#include "ScriptApi/VeltaEngine/Vector2.h"

#include <cstdint>

namespace VeltaEngine
{
enum class TouchPhase : std::int32_t
{
    Began = 0,
    Moved = 1,
    Stationary = 2,
    Ended = 3,
    Canceled = 4,
};
QUENIX_ENUM(TouchPhase);

enum class TouchType : std::int32_t
{
    Direct = 0,
    Indirect = 1,
    Stylus = 2,
};
QUENIX_ENUM(TouchType);

// One finger on the screen in the current frame, as the platform's touch table publishes it;
// copied from the engine as one 68-byte block.
struct Touch
{
    QUENIX_STRUCT(Touch);

public:
    std::int32_t get_fingerId() const { return m_FingerId; }
    Vector2 get_position() const { return m_Position; }
    Vector2 get_rawPosition() const { return m_RawPosition; }
    Vector2 get_deltaPosition() const { return m_PositionDelta; }
    float get_deltaTime() const { return m_TimeDelta; }
    std::int32_t get_tapCount() const { return m_TapCount; }
    TouchPhase get_phase() const { return static_cast<TouchPhase>(m_Phase); }
    TouchType get_type() const { return static_cast<TouchType>(m_Type); }
    float get_pressure() const { return m_Force; }
    float get_maximumPossiblePressure() const { return m_MaximumPossibleForce; }
    float get_radius() const { return m_MajorRadius; }
    float get_radiusVariance() const { return m_MajorRadiusTolerance; }
    float get_altitudeAngle() const { return m_AltitudeAngle; }
    float get_azimuthAngle() const { return m_AzimuthAngle; }

    std::int32_t GetTouchId() const { return m_FingerId; }
    Vector2 GetScreenPosition() const { return m_Position; }
    std::int32_t GetTapCount() const { return m_TapCount; }
    std::int32_t GetPhase() const { return m_Phase; }
    std::int32_t GetTouchKind() const { return m_Type; }

    std::int32_t m_FingerId = 0;
    Vector2 m_Position;
    Vector2 m_RawPosition;
    Vector2 m_PositionDelta;
    float m_TimeDelta = 0.0f;
    std::int32_t m_TapCount = 0;
    std::int32_t m_Phase = 0;
    std::int32_t m_Type = 0;
    float m_Force = 0.0f;
    float m_MaximumPossibleForce = 0.0f;
    float m_MajorRadius = 0.0f;
    float m_MajorRadiusTolerance = 0.0f;
    float m_AltitudeAngle = 0.0f;
    float m_AzimuthAngle = 0.0f;
};
static_assert(sizeof(Touch) == 68, "the touch value is copied from the engine as one block");
} // namespace VeltaEngine
