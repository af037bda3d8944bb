#pragma once

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Enumerable.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/UI/TweenValues.h"
#include "ScriptApi/VeltaEngine/GameObject.h"
#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"
#include "ScriptApi/VeltaEngine/Time.h"

#include <algorithm>
#include <cstdint>

namespace VeltaEngine::UI
{
namespace TweenDetail
{
// Logs that a tween was played without a live host behaviour.
void ReportNoHost();
} // namespace TweenDetail

// The coroutine of one tween: each resumption (once per frame) adds the frame's time and
// delivers the progress so far; it ends after delivering progress 1.
template <class Tween>
class TweenRoutine final : public Quenix::Object, public System::Collections::IEnumerator, public System::IDisposable
{
    QUENIX_CLASS(TweenRoutine, Quenix::Object);

public:
    explicit TweenRoutine(const Tween& tween) : m_Tween(tween) {}

    bool MoveNext() override
    {
        const std::int32_t state = m_State;
        m_State = -1;
        if (state == 0)
        {
            if (!m_Tween.HasTarget())
                return false;
            m_Elapsed = 0.0f;
        }
        else if (state != 1)
            return false;
        const float duration = m_Tween.DurationInSeconds();
        if (m_Elapsed < duration)
        {
            m_Elapsed += m_Tween.UsesUnscaledTime() ? Time::get_unscaledDeltaTime() : Time::get_deltaTime();
            m_Fraction = std::clamp(m_Elapsed / duration, 0.0f, 1.0f);
            m_Tween.ApplyProgress(m_Fraction);
            m_Current = nullptr;
            if (!m_Disposing)
                m_State = 1;
            return true;
        }
        m_Tween.ApplyProgress(1.0f);
        return false;
    }
    Quenix::Ref<Quenix::Object> get_Current() override { return m_Current; }
    void Reset() override { Quenix::Throw<System::NotSupportedException>(); }
    void Dispose() override
    {
        m_Disposing = true;
        m_State = -1;
    }
    float LastFraction() const { return m_Fraction; }

private:
    Tween m_Tween;
    float m_Elapsed = 0.0f;
    float m_Fraction = 0.0f;
    Quenix::Ref<Quenix::Object> m_Current;
    bool m_Disposing = false;
    std::int32_t m_State = 0; // -1 finished or running, 0 not started, 1 suspended after a yield
};

// Runs one colour or float tween at a time as a coroutine of a host behaviour.
template <class Tween>
class CoroutineTweenDriver final : public Quenix::Object
{
    QUENIX_CLASS(CoroutineTweenDriver, Quenix::Object);

public:
    using Routine = TweenRoutine<Tween>;

    CoroutineTweenDriver() = default;

    void Bind(const Quenix::Ref<QuenixBehaviour>& host) { m_Host = host; }
    // Starts the tween, ending the one still running; on an inactive host it is applied at its
    // end at once; without a live host a warning is logged.
    void Play(const Tween& tween)
    {
        if (!VeltaEngine::Object::IsNativeObjectAlive(m_Host.Get()))
        {
            TweenDetail::ReportNoHost();
            return;
        }
        Halt();
        if (!m_Host->get_gameObject()->get_activeInHierarchy())
        {
            tween.ApplyProgress(1.0f);
            return;
        }
        m_Routine = MakeRoutine(tween);
        m_Host->StartCoroutine(static_cast<Quenix::Object*>(m_Routine.Get()));
    }
    // Stops the running tween where it is.
    void Halt()
    {
        if (m_Routine.Get() == nullptr)
            return;
        m_Host->StopCoroutine(static_cast<Quenix::Object*>(m_Routine.Get()));
        m_Routine = nullptr;
    }
    static Quenix::Ref<Routine> MakeRoutine(const Tween& tween) { return Quenix::New<Routine>(tween); }

    Quenix::Ref<Routine> CurrentRoutine() const { return m_Routine; }

private:
    Quenix::Ref<QuenixBehaviour> m_Host;
    Quenix::Ref<Routine> m_Routine;
};

template <class Tween>
const Quenix::ClassInfo& TweenRoutine<Tween>::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&TweenRoutine::MoveNext>("MoveNext"),
        DescribeMethod<&TweenRoutine::get_Current>("get_Current"),
        DescribeMethod<&TweenRoutine::Reset>("Reset"),
        DescribeMethod<&TweenRoutine::Dispose>("Dispose"),
    };
    static const ClassInfo info =
        DescribeClass<TweenRoutine>("VeltaEngine.UI", "Routine", methods,
                                    Interfaces<System::Collections::IEnumerator, System::IDisposable>());
    return info;
}

template <class Tween>
const Quenix::ClassInfo& CoroutineTweenDriver<Tween>::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&CoroutineTweenDriver::m_Host, "m_CoroutineContainer", kFieldPrivate),
        DescribeField(&CoroutineTweenDriver::m_Routine, "m_Tween", kFieldPrivate),
    };
    static const ClassInfo info = DescribeClass<CoroutineTweenDriver>("VeltaEngine.UI", "CoroutineTweenDriver`1", fields);
    return info;
}
} // namespace VeltaEngine::UI
