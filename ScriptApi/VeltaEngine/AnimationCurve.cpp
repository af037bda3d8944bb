#include "ScriptApi/VeltaEngine/AnimationCurve.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
AnimationCurve::AnimationCurve()
{
    Init(nullptr);
}

AnimationCurve::AnimationCurve(const Quenix::Array<Keyframe>& keys)
{
    Init(keys);
}

AnimationCurve::~AnimationCurve()
{
    if (m_Ptr != nullptr)
        Cleanup();
}

void AnimationCurve::Init(const Quenix::Array<Keyframe>& keys)
{
    InternalCall<"VeltaEngine.AnimationCurve::Init(VeltaEngine.Keyframe[])",
                 void(Quenix::Object*, Quenix::Object*)>::Invoke(this, keys.Get());
}

void AnimationCurve::Cleanup()
{
    InternalCall<"VeltaEngine.AnimationCurve::Cleanup()", void(Quenix::Object*)>::Invoke(this);
}

float AnimationCurve::Evaluate(float time)
{
    return InternalCall<"VeltaEngine.AnimationCurve::Evaluate(System.Single)",
                        float(Quenix::Object*, float)>::Invoke(this, time);
}

Quenix::Array<Keyframe> AnimationCurve::get_keys()
{
    Quenix::Ref<Quenix::Object> keys =
        InternalCall<"VeltaEngine.AnimationCurve::GetKeys()", Quenix::Ref<Quenix::Object>(Quenix::Object*)>::Invoke(
            this);
    return Quenix::Array<Keyframe>(
        Quenix::Ref<Quenix::ArrayObject>(static_cast<Quenix::ArrayObject*>(keys.Get())));
}

std::int32_t AnimationCurve::AddKey(Keyframe key)
{
    return AddKey_Internal(key);
}

std::int32_t AnimationCurve::AddKey_Internal(Keyframe key)
{
    return InternalCall<"VeltaEngine.AnimationCurve::INTERNAL_CALL_AddKey_Internal("
                        "VeltaEngine.AnimationCurve,VeltaEngine.Keyframe&)",
                        std::int32_t(Quenix::Object*, Keyframe*)>::Invoke(this, &key);
}

Keyframe AnimationCurve::GetKey_Internal(std::int32_t index)
{
    return InternalCall<"VeltaEngine.AnimationCurve::INTERNAL_CALL_GetKey_Internal("
                        "VeltaEngine.AnimationCurve,System.Int32,VeltaEngine.Keyframe&)",
                        void(Quenix::Object*, std::int32_t, Keyframe*)>::InvokeReturningValue(this,
                                                                                            index);
}

std::int32_t AnimationCurve::get_length()
{
    return InternalCall<"VeltaEngine.AnimationCurve::get_length()",
                        std::int32_t(Quenix::Object*)>::Invoke(this);
}

WrapMode AnimationCurve::get_preWrapMode()
{
    return InternalCall<"VeltaEngine.AnimationCurve::get_preWrapMode()",
                        WrapMode(Quenix::Object*)>::Invoke(this);
}

void AnimationCurve::set_preWrapMode(WrapMode mode)
{
    InternalCall<"VeltaEngine.AnimationCurve::set_preWrapMode(VeltaEngine.WrapMode)",
                 void(Quenix::Object*, WrapMode)>::Invoke(this, mode);
}

WrapMode AnimationCurve::get_postWrapMode()
{
    return InternalCall<"VeltaEngine.AnimationCurve::get_postWrapMode()",
                        WrapMode(Quenix::Object*)>::Invoke(this);
}

void AnimationCurve::set_postWrapMode(WrapMode mode)
{
    InternalCall<"VeltaEngine.AnimationCurve::set_postWrapMode(VeltaEngine.WrapMode)",
                 void(Quenix::Object*, WrapMode)>::Invoke(this, mode);
}

const Quenix::ClassInfo& QuenixDescribeEnum(WrapMode)
{
    static const Quenix::EnumValueInfo values[] = {{"Default", 0}, {"Once", 1},     {"Clamp", 1},
                                                   {"Loop", 2},    {"PingPong", 4}, {"ClampForever", 8}};
    static const Quenix::ClassInfo info = Quenix::DescribeEnum<WrapMode>("VeltaEngine", "WrapMode", values);
    return info;
}

const Quenix::ClassInfo& AnimationCurve::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<AnimationCurve>("VeltaEngine", "AnimationCurve");
    return info;
}
} // namespace VeltaEngine
