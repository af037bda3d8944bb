#include "ScriptApi/VeltaEngine/AnimatorTransitionInfo.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/Animator.h"

namespace VeltaEngine
{
bool AnimatorTransitionInfo::IsName(const Quenix::String& name) const
{
    const std::int32_t hash = Animator::StringToHash(name);
    return hash == m_Name || hash == m_FullPath;
}

bool AnimatorTransitionInfo::IsUserName(const Quenix::String& name) const
{
    return Animator::StringToHash(name) == m_UserName;
}

const Quenix::ClassInfo& AnimatorTransitionInfo::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&AnimatorTransitionInfo::m_FullPath, "m_FullPath", kFieldPrivate),
        DescribeField(&AnimatorTransitionInfo::m_UserName, "m_UserName", kFieldPrivate),
        DescribeField(&AnimatorTransitionInfo::m_Name, "m_Name", kFieldPrivate),
        DescribeField(&AnimatorTransitionInfo::m_NormalizedTime, "m_NormalizedTime", kFieldPrivate),
        DescribeField(&AnimatorTransitionInfo::m_AnyState, "m_AnyState", kFieldPrivate),
        DescribeField(&AnimatorTransitionInfo::m_TransitionType, "m_TransitionType", kFieldPrivate),
    };
    static const ClassInfo info =
        DescribeClass<AnimatorTransitionInfo>("VeltaEngine", "AnimatorTransitionInfo", fields);
    return info;
}
} // namespace VeltaEngine
