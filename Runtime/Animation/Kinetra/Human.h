#pragma once

#include "Runtime/Animation/Kinetra/HumanBodyModel.h"
#include "Runtime/Animation/Kinetra/KinetraMath.h"
#include "Runtime/Animation/Kinetra/OffsetPtr.h"

#include <cstdint>

namespace kinetra
{
struct Skeleton;
struct SkeletonPose;

inline constexpr int kHandBoneCount = kFingerCount * kPhalangeCount;

// The human skeleton node of each hand bone, finger-major; -1 for a missing bone.
struct Hand
{
    Hand();
    std::int32_t m_HandBoneIndex[kHandBoneCount];
};
static_assert(sizeof(Hand) == 60);

struct alignas(16) Handle
{
    xform m_X;
    std::uint32_t m_ParentHumanIndex = 0xFFFFFFFFu;
    std::uint32_t m_ID = 0xFFFFFFFFu;
};
static_assert(sizeof(Handle) == 64);

struct alignas(16) Collider
{
    xform m_X;
    std::uint32_t m_Type = 1;
    std::uint32_t m_XMotionType = 0;
    std::uint32_t m_YMotionType = 0;
    std::uint32_t m_ZMotionType = 0;
    float m_MinLimitX = 0.0f;
    float m_MaxLimitX = 0.0f;
    float m_MaxLimitY = 0.0f;
    float m_MaxLimitZ = 0.0f;
};
static_assert(sizeof(Collider) == 80);

// The abstract body mapped onto one character's skeleton.
struct alignas(16) Human
{
    static constexpr int kClassVersion = 2;

    Human();

    xform m_RootX;
    OffsetPtr<Skeleton> m_Skeleton;
    OffsetPtr<SkeletonPose> m_SkeletonPose;
    OffsetPtr<Hand> m_LeftHand;
    OffsetPtr<Hand> m_RightHand;
    std::uint32_t m_HandlesCount = 0;
    OffsetPtr<Handle> m_Handles;
    std::uint32_t m_ColliderCount = 0;
    OffsetPtr<Collider> m_ColliderArray;
    std::int32_t m_HumanBoneIndex[kHumanBoneCount];
    float m_HumanBoneMass[kHumanBoneCount];
    std::int32_t m_ColliderIndex[kHumanBoneCount];
    float m_Scale = 1.0f;
    float m_ArmTwist = 0.5f;
    float m_ForeArmTwist = 0.5f;
    float m_UpperLegTwist = 0.5f;
    float m_LegTwist = 0.5f;
    float m_ArmStretch = 0.05f;
    float m_LegStretch = 0.05f;
    float m_FeetSpacing = 0.0f;
    bool m_HasLeftHand = false;
    bool m_HasRightHand = false;
    bool m_HasTDoF = false;
};
static_assert(sizeof(Human) == 448);

void InitHuman(Human& human);
void InitHand(Hand& hand);

// The bones a rig must map to count as human.
bool IsRequiredHumanBone(int bone);

// Null when the human's bone map is usable; otherwise what is wrong with it (a required
// bone missing, a bone mapped to a node outside the human skeleton, two bones on one node).
// bone receives the first bone at fault.
const char* FindHumanBoneMapFault(const Human& human, int& bone);
} // namespace kinetra
