#pragma once

#include "Platform/Quenix/QuenixFwd.h"

#include <cstdint>

namespace VeltaEngine
{
// What the engine reports of a layer's running transition. The engine holds anyState as a
// 32-bit int; any non-zero value reads as true.
struct AnimatorTransitionInfo
{
    QUENIX_STRUCT(AnimatorTransitionInfo);

public:
    // Bits of m_TransitionType: a transition out of an entry node, one into an exit node.
    static constexpr std::int32_t kEntry = 1 << 1;
    static constexpr std::int32_t kExit = 1 << 2;

    std::int32_t m_FullPath = 0;
    std::int32_t m_UserName = 0;
    std::int32_t m_Name = 0;
    float m_NormalizedTime = 0.0f;
    bool m_AnyState = false;
    std::int32_t m_TransitionType = 0;

    // True when the name's hash is the transition's id, else its full path id.
    bool IsName(const Quenix::String& name) const;
    bool IsUserName(const Quenix::String& name) const;
    std::int32_t get_fullPathHash() const { return m_FullPath; }
    std::int32_t get_nameHash() const { return m_Name; }
    std::int32_t get_userNameHash() const { return m_UserName; }
    float get_normalizedTime() const { return m_NormalizedTime; }
    bool get_anyState() const { return m_AnyState; }
    bool get_entry() const { return (m_TransitionType & kEntry) != 0; }
    bool get_exit() const { return (m_TransitionType & kExit) != 0; }
};
static_assert(sizeof(AnimatorTransitionInfo) == 24, "the engine writes transition infos in this layout");
} // namespace VeltaEngine
