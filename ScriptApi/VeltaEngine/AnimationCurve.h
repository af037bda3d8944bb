#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/QuenixFwd.h"
#include "ScriptApi/VeltaEngine/Keyframe.h"
#include "ScriptApi/VeltaEngine/WrapMode.h"

#include <cstdint>

namespace VeltaEngine
{
// A keyframed float curve that the engine evaluates. The engine's curve lives as long as this
// object: made by the constructor, freed when the object goes.
class AnimationCurve : public Quenix::Object
{
    QUENIX_CLASS(AnimationCurve, Quenix::Object);

public:
    AnimationCurve();
    explicit AnimationCurve(const Quenix::Array<Keyframe>& keys);
    ~AnimationCurve() override;

    float Evaluate(float time);
    Quenix::Array<Keyframe> get_keys();
    // The index of the new key, or -1 when a key at that time exists.
    std::int32_t AddKey(Keyframe key);
    std::int32_t AddKey_Internal(Keyframe key);
    Keyframe operator[](std::int32_t index) { return GetKey_Internal(index); }
    Keyframe GetKey_Internal(std::int32_t index);
    std::int32_t get_length();
    WrapMode get_preWrapMode();
    void set_preWrapMode(WrapMode mode);
    WrapMode get_postWrapMode();
    void set_postWrapMode(WrapMode mode);

    // The engine curve's address.
    void* m_Ptr = nullptr;

private:
    void Init(const Quenix::Array<Keyframe>& keys);
    void Cleanup();
};
} // namespace VeltaEngine
