#pragma once

#include "Runtime/Animation/Kinetra/KinetraMath.h"

#include <cstdint>

namespace kinetra
{
inline constexpr int kHumanGoalCount = 4; // left foot, right foot, left hand, right hand
inline constexpr int kHandDoFCount = 20;  // 5 fingers x 4 finger muscles
inline constexpr int kHumanDoFCount = 55;
inline constexpr int kHumanTDoFCount = 8;

struct HumanGoal
{
    xform m_X;
    float m_WeightT = 0.0f;
    float m_WeightR = 0.0f;
    float3 m_HintT;
    float m_HintWeightT = 0.0f;
};

struct HandPose
{
    xform m_GrabX;
    float m_DoFArray[kHandDoFCount] = {};
    float m_Override = 0.0f;
    float m_CloseOpen = 0.0f;
    float m_InOut = 0.0f;
    float m_Grab = 0.0f;
};

// A humanoid pose in muscle space. A new pose has identity transforms and zero elsewhere.
struct HumanPose
{
    xform m_RootX;
    float3 m_LookAtPosition;
    float4 m_LookAtWeight;
    HumanGoal m_GoalArray[kHumanGoalCount];
    HandPose m_LeftHandPose;
    HandPose m_RightHandPose;
    float m_DoFArray[kHumanDoFCount] = {};
    float3 m_TDoFArray[kHumanTDoFCount];
};

// 70 bits in three words (bit n is bit n mod 32 of word n / 32): 0 the root, 1-55 the
// muscles, 56-59 the goals, 60 and 61 the left and right finger muscles, 62-69 the
// translation values.
struct HumanPoseMask
{
    std::uint32_t word0 = 0;
    std::uint32_t word1 = 0;
    std::uint32_t word2 = 0;

    bool Test(int bit) const
    {
        const std::uint32_t word = bit < 32 ? word0 : (bit < 64 ? word1 : word2);
        return ((word >> (bit % 32)) & 1u) != 0;
    }
};

inline constexpr int kMaskRootBit = 0;
inline constexpr int kMaskLeftFootGoalBit = 56;
inline constexpr int kMaskRightFootGoalBit = 57;

inline HumanPoseMask FullHumanPoseMask()
{
    return {0xFFFFFFFFu, 0xFFFFFFFFu, 63u};
}
inline bool MaskHasLeftFootGoal(const HumanPoseMask& mask)
{
    return mask.Test(kMaskLeftFootGoalBit);
}
inline bool MaskHasRightFootGoal(const HumanPoseMask& mask)
{
    return mask.Test(kMaskRightFootGoalBit);
}
} // namespace kinetra
