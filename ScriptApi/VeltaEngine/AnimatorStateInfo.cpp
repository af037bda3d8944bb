#include "ScriptApi/VeltaEngine/AnimatorStateInfo.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/Animator.h"

namespace VeltaEngine
{
bool AnimatorStateInfo::IsName(const Quenix::String& name) const
{
    const std::int32_t hash = Animator::StringToHash(name);
    return hash == m_FullPath || hash == m_Name || hash == m_Path;
}

bool AnimatorStateInfo::IsTag(const Quenix::String& tag) const
{
    return Animator::StringToHash(tag) == m_Tag;
}

const Quenix::ClassInfo& AnimatorStateInfo::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&AnimatorStateInfo::m_Name, "m_Name", kFieldPrivate),
        DescribeField(&AnimatorStateInfo::m_Path, "m_Path", kFieldPrivate),
        DescribeField(&AnimatorStateInfo::m_FullPath, "m_FullPath", kFieldPrivate),
        DescribeField(&AnimatorStateInfo::m_NormalizedTime, "m_NormalizedTime", kFieldPrivate),
        DescribeField(&AnimatorStateInfo::m_Length, "m_Length", kFieldPrivate),
        DescribeField(&AnimatorStateInfo::m_Speed, "m_Speed", kFieldPrivate),
        DescribeField(&AnimatorStateInfo::m_SpeedMultiplier, "m_SpeedMultiplier", kFieldPrivate),
        DescribeField(&AnimatorStateInfo::m_Tag, "m_Tag", kFieldPrivate),
        DescribeField(&AnimatorStateInfo::m_Loop, "m_Loop", kFieldPrivate),
    };
    static const ClassInfo info = DescribeClass<AnimatorStateInfo>("VeltaEngine", "AnimatorStateInfo", fields);
    return info;
}
} // namespace VeltaEngine
