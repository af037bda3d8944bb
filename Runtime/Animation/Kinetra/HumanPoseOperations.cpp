#include "Runtime/Animation/Kinetra/HumanPoseOperations.h"

#include "Runtime/Animation/Kinetra/HumanPose.h"

#include <algorithm>
#include <iterator>

namespace kinetra
{
namespace
{
constexpr int kMaskFirstMuscleBit = 1;
constexpr int kMaskFirstGoalBit = 56;
constexpr int kMaskLeftFingersBit = 60;
constexpr int kMaskRightFingersBit = 61;
constexpr int kMaskFirstTranslationBit = 62;

bool IsFullMask(const HumanPoseMask& mask)
{
    const HumanPoseMask full = FullHumanPoseMask();
    return mask.word0 == full.word0 && mask.word1 == full.word1 && mask.word2 == full.word2;
}

void CopyFingers(HandPose& destination, const HandPose& source, bool copy)
{
    for (int i = 0; i < kHandDoFCount; ++i)
        destination.m_DoFArray[i] = copy ? source.m_DoFArray[i] : 0.0f;
}
} // namespace

void CopyHumanPose(HumanPose& destination, const HumanPose& source, bool musclesOnly)
{
    if (!musclesOnly)
    {
        destination.m_RootX = source.m_RootX;
        for (int goal = 0; goal < kHumanGoalCount; ++goal)
            destination.m_GoalArray[goal].m_X = source.m_GoalArray[goal].m_X;
    }
    std::copy(std::begin(source.m_DoFArray), std::end(source.m_DoFArray), std::begin(destination.m_DoFArray));
    CopyFingers(destination.m_LeftHandPose, source.m_LeftHandPose, true);
    CopyFingers(destination.m_RightHandPose, source.m_RightHandPose, true);
    std::copy(std::begin(source.m_TDoFArray), std::end(source.m_TDoFArray), std::begin(destination.m_TDoFArray));
}

void CopyHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask)
{
    if (IsFullMask(mask))
    {
        CopyHumanPose(destination, source, false);
        return;
    }
    destination.m_RootX = mask.Test(kMaskRootBit) ? source.m_RootX : xform();
    for (int goal = 0; goal < kHumanGoalCount; ++goal)
        destination.m_GoalArray[goal].m_X = mask.Test(kMaskFirstGoalBit + goal) ? source.m_GoalArray[goal].m_X : xform();
    for (int muscle = 0; muscle < kHumanDoFCount; ++muscle)
        destination.m_DoFArray[muscle] = mask.Test(kMaskFirstMuscleBit + muscle) ? source.m_DoFArray[muscle] : 0.0f;
    CopyFingers(destination.m_LeftHandPose, source.m_LeftHandPose, mask.Test(kMaskLeftFingersBit));
    CopyFingers(destination.m_RightHandPose, source.m_RightHandPose, mask.Test(kMaskRightFingersBit));
    for (int value = 0; value < kHumanTDoFCount; ++value)
        destination.m_TDoFArray[value] =
            mask.Test(kMaskFirstTranslationBit + value) ? source.m_TDoFArray[value] : float3(0.0f, 0.0f, 0.0f, 0.0f);
}
} // namespace kinetra
