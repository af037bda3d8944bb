#pragma once

#include "Runtime/Animation/Kinetra/KinetraMath.h"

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
} // namespace kinetra
