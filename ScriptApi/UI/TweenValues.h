#pragma once

#include "Platform/Quenix/Ref.h"
#include "ScriptApi/VeltaEngine/Color.h"
#include "ScriptApi/VeltaEngine/Events/VeltaEventBase.h"

#include <cstdint>

namespace VeltaEngine::UI
{
// Which channels of a colour tween change.
enum class ColorTweenChannels : std::int32_t
{
    AllChannels = 0,
    ColourOnly = 1, // alpha held at the start colour's
    AlphaOnly = 2,  // red, green and blue held at the start colour's
};

// A colour animated from one value to another over a duration; every step's colour goes to the
// target event. Copies share the event.
struct ColorTween
{
    using Event = Events::TypedEvent<Color>;

    Quenix::Ref<Event> m_Target;
    Color m_FromColor{0.0f, 0.0f, 0.0f, 0.0f};
    Color m_ToColor{0.0f, 0.0f, 0.0f, 0.0f};
    ColorTweenChannels m_Channels = ColorTweenChannels::AllChannels;
    float m_DurationSeconds = 0.0f;
    bool m_UseUnscaledTime = false;

    // Delivers the colour at the progress (clamped to 0..1); nothing without a target.
    void ApplyProgress(float progress) const;
    void AddStepListener(const Events::TypedCallback<Color>& callback);
    bool HasTarget() const { return m_Target.Get() != nullptr; }
    bool UsesUnscaledTime() const { return m_UseUnscaledTime; }
    float DurationInSeconds() const { return m_DurationSeconds; }
};

// A number animated the same way.
struct FloatTween
{
    using Event = Events::TypedEvent<float>;

    Quenix::Ref<Event> m_Target;
    float m_FromValue = 0.0f;
    float m_ToValue = 0.0f;
    float m_DurationSeconds = 0.0f;
    bool m_UseUnscaledTime = false;

    void ApplyProgress(float progress) const;
    void AddStepListener(const Events::TypedCallback<float>& callback);
    bool HasTarget() const { return m_Target.Get() != nullptr; }
    bool UsesUnscaledTime() const { return m_UseUnscaledTime; }
    float DurationInSeconds() const { return m_DurationSeconds; }
};
} // namespace VeltaEngine::UI
