#pragma once

#include "Platform/Quenix/QuenixFwd.h"
#include "ScriptApi/VeltaEngine/HumanLimit.h"

namespace VeltaEngine
{
// Which bone of a model plays which part of the human body, and how far it may turn.
struct HumanBone
{
    QUENIX_STRUCT(HumanBone);

public:
    // The record as native code takes it: both names as UTF-8 buffers of its own (null for a
    // null name), the limit as it is.
    struct Native
    {
        char* boneName = nullptr;
        char* humanName = nullptr;
        HumanLimit limit;
    };

    Quenix::String m_BoneName;
    Quenix::String m_HumanName;
    HumanLimit limit;

    Quenix::String get_boneName() const { return m_BoneName; }
    void set_boneName(const Quenix::String& value) { m_BoneName = value; }
    Quenix::String get_humanName() const { return m_HumanName; }
    void set_humanName(const Quenix::String& value) { m_HumanName = value; }

    // Fills the native record with new UTF-8 copies of both names and the limit unchanged.
    static void MarshalToNative(const HumanBone& bone, Native& native);
    // Frees the name buffers of a marshalled record and leaves them null.
    static void CleanUpNative(Native& native);
};

// One bone of a model's skeleton as an avatar describes it.
struct SkeletonBone
{
    QUENIX_STRUCT(SkeletonBone);
};
} // namespace VeltaEngine
