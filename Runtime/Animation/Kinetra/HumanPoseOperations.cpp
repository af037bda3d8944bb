#include "Runtime/Animation/Kinetra/HumanPoseOperations.h"

#include "Runtime/Animation/Kinetra/HumanPose.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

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

namespace kinetra
{
namespace
{
constexpr float4 kZero4{0.0f, 0.0f, 0.0f, 0.0f};

template <class F>
void ForEachTransform(HumanPose& pose, F&& f)
{
    f(pose.m_RootX, -1);
    for (int goal = 0; goal < kHumanGoalCount; ++goal)
        f(pose.m_GoalArray[goal].m_X, goal);
}

// Visits every value the arithmetic acts on: muscles, both hands' fingers, translations.
template <class F>
void ForEachValue(HumanPose& result, const HumanPose& a, const HumanPose& b, F&& f)
{
    for (int i = 0; i < kHumanDoFCount; ++i)
        result.m_DoFArray[i] = f(a.m_DoFArray[i], b.m_DoFArray[i]);
    for (int i = 0; i < kHandDoFCount; ++i)
    {
        result.m_LeftHandPose.m_DoFArray[i] = f(a.m_LeftHandPose.m_DoFArray[i], b.m_LeftHandPose.m_DoFArray[i]);
        result.m_RightHandPose.m_DoFArray[i] = f(a.m_RightHandPose.m_DoFArray[i], b.m_RightHandPose.m_DoFArray[i]);
    }
    for (int i = 0; i < kHumanTDoFCount; ++i)
    {
        const float4 x = a.m_TDoFArray[i], y = b.m_TDoFArray[i];
        result.m_TDoFArray[i] = float3(f(x.x, y.x), f(x.y, y.y), f(x.z, y.z), f(x.w, y.w));
    }
}

const xform& TransformOf(const HumanPose& pose, int goal)
{
    return goal < 0 ? pose.m_RootX : pose.m_GoalArray[goal].m_X;
}

int TransformBit(int goal)
{
    return goal < 0 ? kMaskRootBit : kMaskFirstGoalBit + goal;
}

float4 Lerp4(const float4& a, const float4& b, float w)
{
    return a + w * (b - a);
}

// Blends the values of the mask's parts: f(pose value, layer value).
template <class F>
void BlendMaskedValues(HumanPose& pose, const HumanPose& layer, const HumanPoseMask& mask, F&& f)
{
    for (int i = 0; i < kHumanDoFCount; ++i)
        if (mask.Test(kMaskFirstMuscleBit + i))
            pose.m_DoFArray[i] = f(pose.m_DoFArray[i], layer.m_DoFArray[i]);
    for (int i = 0; i < kHandDoFCount; ++i)
    {
        if (mask.Test(kMaskLeftFingersBit))
            pose.m_LeftHandPose.m_DoFArray[i] = f(pose.m_LeftHandPose.m_DoFArray[i], layer.m_LeftHandPose.m_DoFArray[i]);
        if (mask.Test(kMaskRightFingersBit))
            pose.m_RightHandPose.m_DoFArray[i] =
                f(pose.m_RightHandPose.m_DoFArray[i], layer.m_RightHandPose.m_DoFArray[i]);
    }
    for (int i = 0; i < kHumanTDoFCount; ++i)
    {
        if (!mask.Test(kMaskFirstTranslationBit + i))
            continue;
        const float4 x = pose.m_TDoFArray[i], y = layer.m_TDoFArray[i];
        pose.m_TDoFArray[i] = float3(f(x.x, y.x), f(x.y, y.y), f(x.z, y.z), f(x.w, y.w));
    }
}
} // namespace

void InitHumanPose(HumanPose& pose)
{
    pose = HumanPose();
    pose.m_LookAtPosition = float3(0.0f, 0.0f, 0.0f, 0.0f);
    pose.m_LookAtWeight = kZero4;
    for (HumanGoal& goal : pose.m_GoalArray)
        goal = HumanGoal();
    for (HandPose* hand : {&pose.m_LeftHandPose, &pose.m_RightHandPose})
        *hand = HandPose();
    for (float3& value : pose.m_TDoFArray)
        value = float3(0.0f, 0.0f, 0.0f, 0.0f);
}

void ResetHumanPose(HumanPose& pose)
{
    ForEachTransform(pose, [](xform& x, int) { x = xform(); });
    ForEachValue(pose, pose, pose, [](float, float) { return 0.0f; });
}

void ZeroHumanPose(HumanPose& pose)
{
    ForEachTransform(pose, [](xform& x, int) {
        x.t = float3(0.0f, 0.0f, 0.0f, 0.0f);
        x.q = kZero4;
        x.s = float3(1.0f, 1.0f, 1.0f, 1.0f);
    });
    ForEachValue(pose, pose, pose, [](float, float) { return 0.0f; });
}

void ApplyHumanPoseMask(HumanPose& pose, const HumanPoseMask& mask)
{
    ForEachTransform(pose, [&](xform& x, int goal) {
        if (!mask.Test(TransformBit(goal)))
            x = xform();
    });
    BlendMaskedValues(pose, pose, HumanPoseMask{~mask.word0, ~mask.word1, ~mask.word2},
                      [](float, float) { return 0.0f; });
}

void AddHumanPoses(HumanPose& result, const HumanPose& a, const HumanPose& b)
{
    ForEachTransform(result, [&](xform& x, int goal) { x = XformMul(TransformOf(a, goal), TransformOf(b, goal)); });
    ForEachValue(result, a, b, [](float x, float y) { return x + y; });
}

void SubtractHumanPoses(HumanPose& result, const HumanPose& a, const HumanPose& b)
{
    ForEachTransform(result, [&](xform& x, int goal) {
        const xform& from = TransformOf(a, goal);
        const xform& reference = TransformOf(b, goal);
        const float4 inverse = QuatConj(reference.q);
        xform difference;
        difference.t = QuatRotate(inverse, from.t - reference.t);
        difference.q = QuatMul(inverse, from.q);
        x = difference;
    });
    ForEachValue(result, a, b, [](float x, float y) { return x - y; });
}

void ScaleHumanPose(HumanPose& result, const HumanPose& pose, float w)
{
    ForEachTransform(result, [&](xform& x, int goal) {
        const xform& from = TransformOf(pose, goal);
        xform scaled;
        scaled.t = w * from.t;
        scaled.q = QuatWeighted(from.q, w);
        x = scaled;
    });
    ForEachValue(result, pose, pose, [w](float x, float) { return w * x; });
}

void MirrorHumanPose(HumanPose& pose)
{
    constexpr float kSigns[21] = {1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1};
    for (int i = 0; i < 21; ++i)
        pose.m_DoFArray[i] *= kSigns[i];
    for (int i = 0; i < 9; ++i)
        std::swap(pose.m_DoFArray[37 + i], pose.m_DoFArray[46 + i]);
    for (int i = 0; i < 8; ++i)
        std::swap(pose.m_DoFArray[21 + i], pose.m_DoFArray[29 + i]);
    std::swap(pose.m_GoalArray[0].m_X, pose.m_GoalArray[1].m_X);
    std::swap(pose.m_GoalArray[2].m_X, pose.m_GoalArray[3].m_X);
    ForEachTransform(pose, [](xform& x, int goal) {
        x.t = float3(-x.t.x, x.t.y, x.t.z, 0.0f);
        const float4 q{x.q.x, -x.q.y, -x.q.z, x.q.w};
        if (goal < 0)
            x.q = q;
        else
            x.q = QuatNormalize(QuatMul(q, goal < 2 ? float4{0.0f, 1.0f, 0.0f, 0.0f} : float4{0.0f, 0.0f, 1.0f, 0.0f}));
    });
    std::swap(pose.m_LeftHandPose.m_DoFArray, pose.m_RightHandPose.m_DoFArray);
    for (float3& value : pose.m_TDoFArray)
        value = float3(-value.x, value.y, value.z, 0.0f);
    std::swap(pose.m_TDoFArray[4], pose.m_TDoFArray[5]);
    std::swap(pose.m_TDoFArray[6], pose.m_TDoFArray[7]);
}

void AccumulateHumanPose(HumanPose& sum, const HumanPose& pose, float w)
{
    ForEachTransform(sum, [&](xform& x, int goal) {
        const xform& input = TransformOf(pose, goal);
        x.t = x.t + w * input.t;
        x.q = x.q + (HemisphereSign(input.q, x.q) * w) * input.q;
    });
    ForEachValue(sum, sum, pose, [w](float total, float value) { return total + w * value; });
}

void FinishHumanPoseBlend(HumanPose& sum, float totalWeight)
{
    const float rest = std::clamp(1.0f - totalWeight, 0.0f, 1.0f);
    ForEachTransform(sum, [rest](xform& x, int) {
        x.q.w += rest;
        x.q = QuatNormalize(x.q);
    });
}

void BlendHumanPoseLayer(HumanPose& pose, const HumanPose& layer, const HumanPoseMask& mask, float w)
{
    if (!(w > 0.0f))
        return;
    ForEachTransform(pose, [&](xform& x, int goal) {
        if (!mask.Test(TransformBit(goal)))
            return;
        const xform& over = TransformOf(layer, goal);
        if (w >= 1.0f)
        {
            x = over;
            return;
        }
        x.t = Lerp4(x.t, over.t, w);
        x.s = Lerp4(x.s, over.s, w);
        x.q = QuatNormalize(x.q + w * (HemisphereSign(over.q, x.q) * over.q - x.q));
    });
    BlendMaskedValues(pose, layer, mask,
                      [w](float base, float over) { return w >= 1.0f ? over : (1.0f - w) * base + w * over; });
}

void AddHumanPoseLayer(HumanPose& pose, const HumanPose& layer, const HumanPoseMask& mask, float w)
{
    if (!(w > 0.0f))
        return;
    ForEachTransform(pose, [&](xform& x, int goal) {
        if (!mask.Test(TransformBit(goal)))
            return;
        const xform& add = TransformOf(layer, goal);
        x.t = x.t + QuatRotate(x.q, (w * add.t) * x.s);
        x.t.w = 0.0f;
        x.q = QuatMul(x.q, QuatWeighted(add.q, w));
    });
    BlendMaskedValues(pose, layer, mask, [w](float base, float add) { return base + w * add; });
}
} // namespace kinetra
