#include "Runtime/Animation/Kinetra/MuscleClipPose.h"

#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Kinetra/ClipTime.h"
#include "Runtime/Animation/Kinetra/HumanPose.h"
#include "Runtime/Animation/Kinetra/HumanPoseOperations.h"

#include <cmath>

namespace kinetra
{
namespace
{
// A reader of one value source: the value of a slot, or the fallback when it has none.
template <class Read>
xform TransformFromSlots(const ClipMuscleConstant& constant, int firstSlot, Read&& read)
{
    const auto at = [&](int lane, float fallback) {
        const int slot = firstSlot + lane;
        if (slot < 0 || slot >= kMuscleClipIndexCount)
            return fallback;
        return read(constant.m_IndexArray[slot], fallback);
    };
    xform x;
    x.t = float3(at(0, 0.0f), at(1, 0.0f), at(2, 0.0f), 0.0f);
    const float4 q{at(3, 0.0f), at(4, 0.0f), at(5, 0.0f), at(6, 1.0f)};
    const float length = std::sqrt(Dot4(q, q));
    x.q = length > 0.0f && std::isfinite(length) ? (1.0f / length) * q : kQuaternionIdentity;
    return x;
}

template <class Read>
void PoseFromSlots(const ClipMuscleConstant& constant, HumanPose& pose, Read&& read)
{
    const auto value = [&](int slot) { return read(constant.m_IndexArray[slot], 0.0f); };
    pose.m_RootX = TransformFromSlots(constant, kRootSlot, read);
    for (int goal = 0; goal < kHumanGoalCount; ++goal)
    {
        const xform x = TransformFromSlots(constant, kFirstGoalSlot + 7 * goal, read);
        pose.m_GoalArray[goal].m_X.t = x.t;
        pose.m_GoalArray[goal].m_X.q = x.q;
    }
    for (int i = 0; i < kHumanDoFCount; ++i)
        pose.m_DoFArray[i] = value(kFirstMuscleSlot + i);
    for (int i = 0; i < kHandDoFCount; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = value(kLeftFingerSlot + i);
        pose.m_RightHandPose.m_DoFArray[i] = value(kRightFingerSlot + i);
    }
    for (int k = 0; k < kHumanTDoFCount; ++k)
    {
        const int slot = kFirstTranslationSlot + 3 * k;
        pose.m_TDoFArray[k] = float3(value(slot), value(slot + 1), value(slot + 2), 0.0f);
    }
}

auto ValuesReader(const float* values, unsigned valueCount)
{
    return [values, valueCount](std::int32_t index, float fallback) {
        return index >= 0 && static_cast<unsigned>(index) < valueCount ? values[index] : fallback;
    };
}

auto DeltaReader(const ClipMuscleConstant& constant, bool stop)
{
    const ValueDelta* deltas = constant.m_ValueArrayDelta.Get();
    const unsigned count = deltas != nullptr ? constant.m_ValueArrayDeltaCount : 0u;
    return [deltas, count, stop](std::int32_t index, float fallback) {
        if (index < 0 || static_cast<unsigned>(index) >= count)
            return fallback;
        return stop ? deltas[index].m_Stop : deltas[index].m_Start;
    };
}

bool AnySlot(const ClipMuscleConstant& constant, int first)
{
    for (int slot = first; slot < first + 7; ++slot)
        if (constant.m_IndexArray[slot] != -1)
            return true;
    return false;
}
} // namespace

xform XFormFromValues(const ClipMuscleConstant& constant, const float* values, unsigned valueCount, int firstSlot)
{
    return TransformFromSlots(constant, firstSlot, ValuesReader(values, valueCount));
}

xform XFormFromDeltaStart(const ClipMuscleConstant& constant, int firstSlot)
{
    return TransformFromSlots(constant, firstSlot, DeltaReader(constant, false));
}

xform XFormFromDeltaStop(const ClipMuscleConstant& constant, int firstSlot)
{
    return TransformFromSlots(constant, firstSlot, DeltaReader(constant, true));
}

bool HasMotionCurves(const ClipMuscleConstant& constant)
{
    return AnySlot(constant, kMotionSlot);
}

bool HasRootCurves(const ClipMuscleConstant& constant)
{
    return AnySlot(constant, kRootSlot);
}

void HumanPoseFromValues(const ClipMuscleConstant& constant, const float* values, unsigned valueCount,
                         HumanPose& pose)
{
    PoseFromSlots(constant, pose, ValuesReader(values, valueCount));
}

void HumanPoseFromDeltaStarts(const ClipMuscleConstant& constant, HumanPose& pose)
{
    PoseFromSlots(constant, pose, DeltaReader(constant, false));
}

void EvaluateClipHumanPose(const ClipMuscleConstant& constant, const ClipTimeInput& input, const float* values,
                           unsigned valueCount, const xform& rootInMotion, HumanPose& pose)
{
    const ClipTime time = ClipTimeFromNormalized(constant.m_LoopTime, input.time < 0.0f, input.time,
                                                 constant.m_StartTime, constant.m_StopTime,
                                                 constant.m_CycleOffset + input.cycleOffset, input.speed);
    const bool mirror = constant.m_Mirror != input.mirror;
    HumanPoseFromValues(constant, values, valueCount, pose);
    if (constant.m_LoopTime && constant.m_LoopBlend)
    {
        HumanPose spread;
        InitHumanPose(spread);
        ScaleHumanPose(spread, constant.m_DeltaPose, time.normalized);
        AddHumanPoses(pose, pose, spread);
    }
    if (mirror)
        MirrorHumanPose(pose);
    pose.m_RootX = rootInMotion;
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = XformMul(rootInMotion, goal.m_X);
}
} // namespace kinetra
