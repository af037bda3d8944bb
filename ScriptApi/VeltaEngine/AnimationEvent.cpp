#include "ScriptApi/VeltaEngine/AnimationEvent.h"

#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/AnimationState.h"
#include "ScriptApi/VeltaEngine/Debug.h"
#include "ScriptApi/VeltaEngine/Object.h"

namespace VeltaEngine
{
using Quenix::Ref;
using namespace Quenix::Literals;

namespace
{
// Both parameters start as the same literal, so an unset event names no method.
const Quenix::String& UnsetText()
{
    static const Quenix::String text = ""_qs;
    return text;
}
} // namespace

AnimationEvent::AnimationEvent() : m_FunctionName(UnsetText()), m_Data(UnsetText())
{
}

Ref<VeltaEngine::Object> AnimationEvent::get_objectReferenceParameter() const
{
    return m_ObjectReferenceParameter;
}

void AnimationEvent::set_objectReferenceParameter(const Ref<VeltaEngine::Object>& value)
{
    m_ObjectReferenceParameter = value;
}

Ref<AnimationState> AnimationEvent::get_animationState() const
{
    if (m_Source != kLegacy)
        Debug::LogError("AnimationEvent was not fired by an Animation component: it has no animationState."_qs.Get());
    return m_StateSender;
}

AnimatorStateInfo AnimationEvent::get_animatorStateInfo() const
{
    if (m_Source != kAnimator)
        Debug::LogError("AnimationEvent was not fired by an Animator: it has no animatorStateInfo."_qs.Get());
    return m_AnimatorStateInfo;
}

AnimatorClipInfo AnimationEvent::get_animatorClipInfo() const
{
    if (m_Source != kAnimator)
        Debug::LogError("AnimationEvent was not fired by an Animator: it has no animatorClipInfo."_qs.Get());
    return m_AnimatorClipInfo;
}

std::int32_t AnimationEvent::GetHashCode()
{
    const std::uint32_t name = static_cast<std::uint32_t>(m_FunctionName.GetHashCode());
    return static_cast<std::int32_t>(name * 33u + static_cast<std::uint32_t>(Quenix::SingleHashCode(m_Time)));
}

void AnimationEvent::MarshalToNative()
{
    Quenix::Throw<System::MarshalDirectiveException>(
        "Cannot marshal field 'm_StateSender' of type 'AnimationEvent': Reference type field marshaling is not "
        "supported."_qs);
}

const Quenix::ClassInfo& AnimationEvent::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&AnimationEvent::m_Time, "m_Time", kFieldPrivate),
        DescribeField(&AnimationEvent::m_FunctionName, "m_FunctionName", kFieldPrivate),
        DescribeField(&AnimationEvent::m_Data, "m_Data", kFieldPrivate),
        DescribeField(&AnimationEvent::m_ObjectReferenceParameter, "m_ObjectReferenceParameter", kFieldPrivate),
        DescribeField(&AnimationEvent::m_FloatParameter, "m_FloatParameter", kFieldPrivate),
        DescribeField(&AnimationEvent::m_IntParameter, "m_IntParameter", kFieldPrivate),
        DescribeField(&AnimationEvent::m_MessageOptions, "m_MessageOptions", kFieldPrivate),
        DescribeField(&AnimationEvent::m_Source, "m_Source", kFieldPrivate),
        DescribeField(&AnimationEvent::m_StateSender, "m_StateSender", kFieldPrivate),
        DescribeField(&AnimationEvent::m_AnimatorStateInfo, "m_AnimatorStateInfo", kFieldPrivate),
        DescribeField(&AnimationEvent::m_AnimatorClipInfo, "m_AnimatorClipInfo", kFieldPrivate),
    };
    static const ClassInfo info = DescribeClass<AnimationEvent>("VeltaEngine", "AnimationEvent", fields);
    return info;
}
} // namespace VeltaEngine
