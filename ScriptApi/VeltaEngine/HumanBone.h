#pragma once

#include "Platform/Quenix/QuenixFwd.h"

namespace VeltaEngine
{
// Which bone of a model plays which part of the human body.
struct HumanBone
{
    QUENIX_STRUCT(HumanBone);

public:
    Quenix::String m_BoneName;
    Quenix::String m_HumanName;

    Quenix::String get_boneName() const { return m_BoneName; }
    void set_boneName(const Quenix::String& value) { m_BoneName = value; }
    Quenix::String get_humanName() const { return m_HumanName; }
    void set_humanName(const Quenix::String& value) { m_HumanName = value; }
};

// One bone of a model's skeleton as an avatar describes it.
struct SkeletonBone
{
    QUENIX_STRUCT(SkeletonBone);
};
} // namespace VeltaEngine
