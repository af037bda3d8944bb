#include "Runtime/Player/InputManagerAxis.h"

#include "Runtime/Player/InputManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

std::uint32_t InputAxisNameHash(const char* name)
{
    std::uint32_t hash = 0x811c9dc5u;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name); *c != 0; ++c)
    {
        hash ^= *c;
        hash *= 16777619u;
    }
    return hash;
}

void InputAxis::SetName(const char* name)
{
    m_Name = name != nullptr ? name : "";
    m_NameHash = InputAxisNameHash(m_Name.c_str());
}

bool InputAxis::HasName(const char* name, std::uint32_t hash) const
{
    return m_NameHash == hash && std::strcmp(m_Name.c_str(), name) == 0;
}

void InputAxis::Update(const InputManager& input, float dt)
{
    // The stored value stays un-inverted between frames.
    if (invert)
        m_Value = -m_Value;
    switch (type)
    {
    case kKeyOrButton:
        UpdateKeys(input, dt);
        break;
    case kMouseMovement:
    {
        const Vector2f delta = input.GetMouseDelta();
        const Vector2f scroll = input.GetMouseScrollDelta();
        const float source = axis == 0   ? delta.x
                             : axis == 1 ? delta.y
                             : axis == 3 ? scroll.x
                                         : scroll.y;
        m_RawValue = source;
        m_Value = source * sensitivity;
        break;
    }
    case kJoystickAxis:
        UpdateJoystick(input);
        break;
    default:
        break;
    }
    if (invert)
    {
        m_Value = -m_Value;
        m_RawValue = -m_RawValue;
    }
}

void InputAxis::UpdateKeys(const InputManager& input, float dt)
{
    const bool positive = input.IsCodeHeld(positiveButton) || input.IsCodeHeld(altPositiveButton);
    const bool negative = input.IsCodeHeld(negativeButton) || input.IsCodeHeld(altNegativeButton);
    m_RawValue = 0.0f;
    if (positive && negative)
        return;
    if (positive)
    {
        if (snap && m_Value < 0.0f)
            m_Value = 0.0f;
        else
        {
            m_Value += dt * sensitivity;
            if (m_Value < 0.0f)
                m_Value += dt * gravity;
        }
        m_Value = std::min(m_Value, 1.0f);
        m_RawValue = 1.0f;
    }
    else if (negative)
    {
        if (snap && m_Value > 0.0f)
            m_Value = 0.0f;
        else
        {
            m_Value -= dt * sensitivity;
            if (m_Value > 0.0f)
                m_Value -= dt * gravity;
        }
        m_Value = std::max(m_Value, -1.0f);
        m_RawValue = -1.0f;
    }
    else
        ApplyGravity(dt);
}

void InputAxis::ApplyGravity(float dt)
{
    if (gravity == 0.0f)
        return;
    const float step = gravity * dt;
    if (m_Value > 0.0f)
        m_Value = std::max(m_Value - step, 0.0f);
    else if (m_Value < 0.0f)
        m_Value = std::min(m_Value + step, 0.0f);
}

void InputAxis::UpdateJoystick(const InputManager& input)
{
    const float raw = input.GetJoystickPosition(joyNum, axis);
    m_RawValue = raw;
    const float v = raw * sensitivity;
    if (v > 1.0f)
        m_Value = 1.0f;
    else if (v < -1.0f)
        m_Value = -1.0f;
    else if (-dead < v && v < dead)
        m_Value = 0.0f;
    else if (v > 0.0f)
        m_Value = (v - dead) / (1.0f - dead);
    else
        m_Value = -((-v - dead) / (1.0f - dead));
}
