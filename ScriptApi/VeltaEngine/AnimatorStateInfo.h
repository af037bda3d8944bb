#pragma once

#include "Platform/Quenix/QuenixFwd.h"

#include <cstdint>

namespace VeltaEngine
{
// What the engine reports of one state of an animator layer: its ids, its time in units of its
// length, its speeds and whether it loops. A layer that does not exist reports all zeros.
struct AnimatorStateInfo
{
    QUENIX_STRUCT(AnimatorStateInfo);

public:
    std::int32_t m_Name = 0;
    std::int32_t m_Path = 0;
    std::int32_t m_FullPath = 0;
    float m_NormalizedTime = 0.0f;
    float m_Length = 0.0f;
    float m_Speed = 0.0f;
    float m_SpeedMultiplier = 0.0f;
    std::int32_t m_Tag = 0;
    std::int32_t m_Loop = 0;

    // True when the name's hash is the full path id, else the name id, else the path id.
    bool IsName(const Quenix::String& name) const;
    bool IsTag(const Quenix::String& tag) const;
    std::int32_t get_fullPathHash() const { return m_FullPath; }
    std::int32_t get_nameHash() const { return m_Name; }
    std::int32_t get_pathHash() const { return m_Path; }
    float get_normalizedTime() const { return m_NormalizedTime; }
    float get_length() const { return m_Length; }
    float get_speed() const { return m_Speed; }
    float get_speedMultiplier() const { return m_SpeedMultiplier; }
    std::int32_t get_tagHash() const { return m_Tag; }
    bool get_loop() const { return m_Loop != 0; }
};
static_assert(sizeof(AnimatorStateInfo) == 36, "the engine writes state infos in this layout");
} // namespace VeltaEngine
