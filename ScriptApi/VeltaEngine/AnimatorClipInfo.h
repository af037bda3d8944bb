#pragma once

#include "Platform/Quenix/QuenixFwd.h"

#include <cstdint>

namespace VeltaEngine
{
class AnimationClip;

// One clip a layer plays and its weight, as the engine reports them.
struct AnimatorClipInfo
{
    QUENIX_STRUCT(AnimatorClipInfo);

public:
    std::int32_t m_ClipInstanceID = 0;
    float m_Weight = 0.0f;

    // Null when the record names no clip.
    Quenix::Ref<AnimationClip> get_clip() const;
    float get_weight() const { return m_Weight; }

    static Quenix::Ref<AnimationClip> ClipInstanceToScriptingObject(std::int32_t instanceID);
};
static_assert(sizeof(AnimatorClipInfo) == 8, "the engine writes clip infos in this layout");
} // namespace VeltaEngine
