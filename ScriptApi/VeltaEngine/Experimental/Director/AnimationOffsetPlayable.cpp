#include "ScriptApi/VeltaEngine/Experimental/Director/AnimationOffsetPlayable.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine::Experimental::Director
{
Vector3 AnimationOffsetPlayable::GetPosition(PlayableHandle& handle)
{
    return InternalCall<"VeltaEngine.Experimental.Director.AnimationOffsetPlayable::INTERNAL_CALL_GetPosition("
                        "VeltaEngine.Experimental.Director.PlayableHandle&,VeltaEngine.Vector3&)",
                        void(PlayableHandle*, Vector3*)>::InvokeReturningValue(&handle);
}

void AnimationOffsetPlayable::SetPosition(PlayableHandle& handle, Vector3 value)
{
    InternalCall<"VeltaEngine.Experimental.Director.AnimationOffsetPlayable::INTERNAL_CALL_SetPosition("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,VeltaEngine.Vector3&)",
                 void(PlayableHandle*, Vector3*)>::Invoke(&handle, &value);
}

Quaternion AnimationOffsetPlayable::GetRotation(PlayableHandle& handle)
{
    return InternalCall<"VeltaEngine.Experimental.Director.AnimationOffsetPlayable::INTERNAL_CALL_GetRotation("
                        "VeltaEngine.Experimental.Director.PlayableHandle&,VeltaEngine.Quaternion&)",
                        void(PlayableHandle*, Quaternion*)>::InvokeReturningValue(&handle);
}

void AnimationOffsetPlayable::SetRotation(PlayableHandle& handle, Quaternion value)
{
    InternalCall<"VeltaEngine.Experimental.Director.AnimationOffsetPlayable::INTERNAL_CALL_SetRotation("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,VeltaEngine.Quaternion&)",
                 void(PlayableHandle*, Quaternion*)>::Invoke(&handle, &value);
}

const Quenix::ClassInfo& AnimationOffsetPlayable::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {DescribeField(&AnimationOffsetPlayable::handle, "handle", kFieldPrivate)};
    static const ClassInfo info = DescribeClass<AnimationOffsetPlayable>("VeltaEngine.Experimental.Director",
                                                                         "AnimationOffsetPlayable", fields);
    return info;
}
} // namespace VeltaEngine::Experimental::Director
