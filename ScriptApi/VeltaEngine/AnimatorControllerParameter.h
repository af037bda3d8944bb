#pragma once

#include "Platform/Quenix/Object.h"

#include <cstdint>

namespace VeltaEngine
{
// One parameter of a controller and its default, made by the engine.
class AnimatorControllerParameter : public Quenix::Object
{
    QUENIX_CLASS(AnimatorControllerParameter, Quenix::Object);

public:
    AnimatorControllerParameter() = default;

    Quenix::String get_name() const { return m_Name; }
    // 1 float, 3 integer, 4 bool; other kinds (triggers) carry no default.
    std::int32_t get_type() const { return m_Type; }
    float get_defaultFloat() const { return m_DefaultFloat; }
    std::int32_t get_defaultInt() const { return m_DefaultInt; }
    bool get_defaultBool() const { return m_DefaultBool; }

    // Equal for a parameter of exactly this class with the same name, kind and defaults.
    bool Equals(Quenix::Object* other) override;
    // The name's hash code; a null name raises NullReferenceException.
    std::int32_t GetHashCode() override;

    Quenix::String m_Name;
    std::int32_t m_Type = 0;
    float m_DefaultFloat = 0.0f;
    std::int32_t m_DefaultInt = 0;
    bool m_DefaultBool = false;
};
} // namespace VeltaEngine
