#include "ScriptApi/VeltaEngine/AnimatorClipInfo.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/AnimationClip.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
Quenix::Ref<AnimationClip> AnimatorClipInfo::get_clip() const
{
    return m_ClipInstanceID != 0 ? ClipInstanceToScriptingObject(m_ClipInstanceID) : nullptr;
}

Quenix::Ref<AnimationClip> AnimatorClipInfo::ClipInstanceToScriptingObject(std::int32_t instanceID)
{
    Quenix::Ref<Quenix::Object> clip =
        InternalCall<"VeltaEngine.AnimatorClipInfo::ClipInstanceToScriptingObject(System.Int32)",
                     Quenix::Ref<Quenix::Object>(std::int32_t)>::Invoke(instanceID);
    return Quenix::Ref<AnimationClip>(static_cast<AnimationClip*>(clip.Get()));
}

const Quenix::ClassInfo& AnimatorClipInfo::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&AnimatorClipInfo::m_ClipInstanceID, "m_ClipInstanceID", kFieldPrivate),
        DescribeField(&AnimatorClipInfo::m_Weight, "m_Weight", kFieldPrivate),
    };
    static const ClassInfo info = DescribeClass<AnimatorClipInfo>("VeltaEngine", "AnimatorClipInfo", fields);
    return info;
}
} // namespace VeltaEngine
