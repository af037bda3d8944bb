#include "ScriptApi/UI/TweenValues.h"

#include "Platform/Quenix/Heap.h"
#include "ScriptApi/VeltaEngine/Mathf.h"

namespace VeltaEngine::UI
{
void ColorTween::ApplyProgress(float progress) const
{
    if (m_Target.Get() == nullptr)
        return;
    Color color = Color::Interpolate(m_FromColor, m_ToColor, progress);
    if (m_Channels == ColorTweenChannels::AlphaOnly)
    {
        color.r = m_FromColor.r;
        color.g = m_FromColor.g;
        color.b = m_FromColor.b;
    }
    else if (m_Channels == ColorTweenChannels::ColourOnly)
        color.a = m_FromColor.a;
    m_Target->Invoke(color);
}

void ColorTween::AddStepListener(const Events::TypedCallback<Color>& callback)
{
    if (m_Target.Get() == nullptr)
        m_Target = Quenix::New<Event>();
    m_Target->AddListener(callback);
}

void FloatTween::ApplyProgress(float progress) const
{
    if (m_Target.Get() != nullptr)
        m_Target->Invoke(Mathf::Interpolate(m_FromValue, m_ToValue, progress));
}

void FloatTween::AddStepListener(const Events::TypedCallback<float>& callback)
{
    if (m_Target.Get() == nullptr)
        m_Target = Quenix::New<Event>();
    m_Target->AddListener(callback);
}
} // namespace VeltaEngine::UI
