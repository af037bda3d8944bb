#include "Runtime/Animation/Kinetra/Human.h"

#include "Runtime/Animation/Kinetra/Skeleton.h"

#include <algorithm>
#include <iterator>

namespace kinetra
{
namespace
{
constexpr float kDefaultBoneMass[kHumanBoneCount] = {12.0f, 10.0f, 10.0f, 4.0f, 4.0f, 0.8f, 0.8f, 2.5f, 12.0f,
                                                     12.0f, 1.0f,  4.0f,  0.5f, 0.5f, 2.0f, 2.0f, 1.5f, 1.5f,
                                                     0.5f,  0.5f,  0.2f,  0.2f, 0.0f, 0.0f, 0.0f};
constexpr float kDefaultMassSum = 82.5f;

// Hips, both legs and feet, the spine, the head, both arms and hands.
constexpr int kRequiredBones[] = {0, 1, 2, 3, 4, 5, 6, 7, 11, 14, 15, 16, 17, 18, 19};
} // namespace

Hand::Hand()
{
    InitHand(*this);
}

Human::Human()
{
    InitHuman(*this);
}

void InitHuman(Human& human)
{
    human.m_RootX = xform();
    human.m_Skeleton.Set(nullptr);
    human.m_SkeletonPose.Set(nullptr);
    human.m_LeftHand.Set(nullptr);
    human.m_RightHand.Set(nullptr);
    human.m_HandlesCount = 0;
    human.m_Handles.Set(nullptr);
    human.m_ColliderCount = 0;
    human.m_ColliderArray.Set(nullptr);
    std::fill(std::begin(human.m_HumanBoneIndex), std::end(human.m_HumanBoneIndex), -1);
    std::fill(std::begin(human.m_ColliderIndex), std::end(human.m_ColliderIndex), -1);
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
        human.m_HumanBoneMass[bone] = kDefaultBoneMass[bone] / kDefaultMassSum;
    human.m_Scale = 1.0f;
    human.m_ArmTwist = human.m_ForeArmTwist = human.m_UpperLegTwist = human.m_LegTwist = 0.5f;
    human.m_ArmStretch = human.m_LegStretch = 0.05f;
    human.m_FeetSpacing = 0.0f;
    human.m_HasLeftHand = human.m_HasRightHand = human.m_HasTDoF = false;
}

void InitHand(Hand& hand)
{
    std::fill(std::begin(hand.m_HandBoneIndex), std::end(hand.m_HandBoneIndex), -1);
}

bool IsRequiredHumanBone(int bone)
{
    return std::find(std::begin(kRequiredBones), std::end(kRequiredBones), bone) != std::end(kRequiredBones);
}

const char* FindHumanBoneMapFault(const Human& human, int& bone)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    const std::int32_t nodeCount = skeleton != nullptr ? static_cast<std::int32_t>(skeleton->m_Count) : 0;
    for (bone = 0; bone < kHumanBoneCount; ++bone)
    {
        const std::int32_t node = human.m_HumanBoneIndex[bone];
        if (node < 0)
        {
            if (IsRequiredHumanBone(bone))
                return "a required bone is not mapped";
            continue;
        }
        if (node >= nodeCount)
            return "a bone is mapped outside the human skeleton";
        for (int other = 0; other < bone; ++other)
        {
            if (human.m_HumanBoneIndex[other] == node)
                return "two bones are mapped to one node";
        }
    }
    bone = -1;
    return nullptr;
}
} // namespace kinetra
