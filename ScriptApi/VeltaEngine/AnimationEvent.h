#pragma once

#include "Platform/Quenix/Object.h"
#include "ScriptApi/VeltaEngine/AnimatorClipInfo.h"
#include "ScriptApi/VeltaEngine/AnimatorStateInfo.h"

#include <cstdint>

namespace VeltaEngine
{
class AnimationState;
class Object;

// A call a clip makes when playback passes its time: the method named functionName with one of
// the parameters. The engine fills the source and the records of the sender before a handler
// runs; the source says which of them is meaningful.
class AnimationEvent : public Quenix::Object
{
    QUENIX_CLASS(AnimationEvent, Quenix::Object);

public:
    enum Source : std::int32_t
    {
        kNoSource = 0,
        kLegacy = 1,
        kAnimator = 2,
    };

    AnimationEvent();

    float get_time() const { return m_Time; }
    void set_time(float value) { m_Time = value; }
    Quenix::String get_functionName() const { return m_FunctionName; }
    void set_functionName(const Quenix::String& value) { m_FunctionName = value; }
    Quenix::String get_stringParameter() const { return m_Data; }
    void set_stringParameter(const Quenix::String& value) { m_Data = value; }
    Quenix::String get_data() const { return m_Data; }
    void set_data(const Quenix::String& value) { m_Data = value; }
    Quenix::Ref<VeltaEngine::Object> get_objectReferenceParameter() const;
    void set_objectReferenceParameter(const Quenix::Ref<VeltaEngine::Object>& value);
    float get_floatParameter() const { return m_FloatParameter; }
    void set_floatParameter(float value) { m_FloatParameter = value; }
    std::int32_t get_intParameter() const { return m_IntParameter; }
    void set_intParameter(std::int32_t value) { m_IntParameter = value; }
    std::int32_t get_messageOptions() const { return m_MessageOptions; }
    void set_messageOptions(std::int32_t value) { m_MessageOptions = value; }
    bool get_isFiredByLegacy() const { return m_Source == kLegacy; }
    bool get_isFiredByAnimator() const { return m_Source == kAnimator; }
    // The sender of a legacy event; reading it for another source logs an error first.
    Quenix::Ref<AnimationState> get_animationState() const;
    // The records of an animator's event; reading them for another source logs an error first.
    AnimatorStateInfo get_animatorStateInfo() const;
    AnimatorClipInfo get_animatorClipInfo() const;

    // The function name's hash times 33 plus the time's; a null name raises NullReferenceException.
    std::int32_t GetHashCode() override;

    // The record holds references and is never marshalled field by field; its clean-up does nothing.
    [[noreturn]] static void MarshalToNative();
    static void CleanUpNative() {}

    float m_Time = 0.0f;
    Quenix::String m_FunctionName;
    Quenix::String m_Data;
    Quenix::Ref<VeltaEngine::Object> m_ObjectReferenceParameter;
    float m_FloatParameter = 0.0f;
    std::int32_t m_IntParameter = 0;
    std::int32_t m_MessageOptions = 0;
    std::int32_t m_Source = kNoSource;
    Quenix::Ref<AnimationState> m_StateSender;
    AnimatorStateInfo m_AnimatorStateInfo;
    AnimatorClipInfo m_AnimatorClipInfo;
};
} // namespace VeltaEngine
