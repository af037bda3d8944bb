#include "Runtime/Animation/Kinetra/RootMotion.h"

#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Kinetra/ClipTime.h"
#include "Runtime/Animation/Kinetra/MotionFrame.h"
#include "Runtime/Animation/Kinetra/MuscleClipPose.h"

#include <algorithm>
#include <cmath>

namespace kinetra
{
namespace
{
constexpr float kPi = 3.14159265358979f;

// a⁻¹ ∘ b on translation and rotation, scale one.
xform InverseMulTR(const xform& a, const xform& b)
{
    const float4 conj = QuatConj(a.q);
    xform result;
    result.t = QuatRotate(conj, b.t - a.t);
    result.q = QuatMul(conj, b.q);
    return result;
}

// a ∘ b on translation and rotation, scale one.
xform MulTR(const xform& a, const xform& b)
{
    xform result;
    result.t = a.t + QuatRotate(a.q, b.t);
    result.t.w = 0.0f;
    result.q = QuatMul(a.q, b.q);
    return result;
}

float4 SafeQuatNormalize(const float4& q)
{
    const float length = std::sqrt(Dot4(q, q));
    return length > 0.0f && std::isfinite(length) ? (1.0f / length) * q : kQuaternionIdentity;
}

// The rotation's turn about the vertical axis alone.
float4 VerticalTurn(const float4& q)
{
    const float4 v = QuatRotate(q, {0.0f, 1.0f, 0.0f, 0.0f});
    // Shortest arc from v to up: axis v x up, w = 1 + v.up (normalised below).
    float4 arc{-v.z, 0.0f, v.x, 1.0f + v.y};
    arc = Dot4(arc, arc) > 1e-12f ? SafeQuatNormalize(arc) : float4{1.0f, 0.0f, 0.0f, 0.0f};
    float4 turned = QuatMul(arc, q);
    turned.x = 0.0f;
    turned.z = 0.0f;
    return SafeQuatNormalize(turned);
}

float4 TurnAboutY(float degrees)
{
    const float angle = degrees * 0.017453292f;
    float wrapped = std::fmod(std::fabs(angle) + kPi, 2.0f * kPi) - kPi;
    if (angle < 0.0f)
        wrapped = -wrapped;
    const float half = std::clamp(0.5f * wrapped, -1.5707954f, 1.5707954f);
    return SafeQuatNormalize({0.0f, KinetraSin(half) / KinetraCos(half), 0.0f, 1.0f});
}

float4 TangentForm(const float4& q)
{
    float w = q.w;
    if (std::fabs(w) < 1e-6f)
        w = w < 0.0f ? -1e-6f : 1e-6f;
    return {q.x / w, q.y / w, q.z / w, 0.0f};
}

xform MirrorX(const xform& x)
{
    xform result = x;
    result.t = float3(-x.t.x, x.t.y, x.t.z, 0.0f);
    result.q = {x.q.x, -x.q.y, -x.q.z, x.q.w};
    return result;
}

xform MirrorFoot(const xform& x)
{
    xform result = MirrorX(x);
    result.q = SafeQuatNormalize(QuatMul(result.q, {0.0f, 1.0f, 0.0f, 0.0f}));
    return result;
}

// The goal of the clip's loop mismatch scaled by w, as ScaleHumanPose scales it.
xform ScaledDeltaGoal(const ClipMuscleConstant& constant, int goal, float w)
{
    const xform& delta = constant.m_DeltaPose.m_GoalArray[goal].m_X;
    xform scaled;
    scaled.t = w * delta.t;
    scaled.q = QuatWeighted(delta.q, w);
    return scaled;
}

float MinHeight(float height, const xform& a, const xform& b)
{
    return std::min(height, std::min(a.t.y, b.t.y));
}
} // namespace

xform XFormPower(const xform& x, int n)
{
    xform result;
    for (int k = 0; k < n; ++k)
        result = MulTR(result, x);
    return result;
}

xform ApplyLoopCycles(const xform& x, const xform& start, const xform& stop, float cycles, float speed)
{
    if (cycles == 0.0f || !std::isfinite(cycles))
        return x;
    const bool reverse = (cycles < 0.0f) != (speed < 0.0f);
    const xform& from = reverse ? stop : start;
    const xform& to = reverse ? start : stop;
    xform d;
    d.q = QuatMul(to.q, QuatConj(from.q));
    d.t = to.t + QuatRotate(to.q, QuatRotate(QuatConj(from.q), -1.0f * from.t));
    d.t.w = 0.0f;
    // Loop counts beyond a few thousand are not meaningful motion; the bound keeps the walk short.
    const int n = static_cast<int>(std::min(std::fabs(cycles), 4096.0f));
    return XformMul(XFormPower(d, n), x);
}

void EvaluateClipMotion(const ClipMuscleConstant& constant, const ClipTimeInput& input, const float* previousValues,
                        const float* currentValues, unsigned valueCount, MotionFrame& frame, bool isHuman)
{
    InitMotionFrame(frame);
    const bool hasMotion = HasMotionCurves(constant);
    const bool hasRoot = HasRootCurves(constant);
    if (!hasMotion && !hasRoot && !isHuman)
        return;

    // Each time maps with its own sign: a state entered at its start measures its first step
    // from just before the start, which lies in the previous cycle.
    const float offset = constant.m_CycleOffset + input.cycleOffset;
    const ClipTime t0 = ClipTimeFromNormalized(constant.m_LoopTime, input.previousTime < 0.0f, input.previousTime,
                                               constant.m_StartTime, constant.m_StopTime, offset, input.speed);
    const ClipTime t1 = ClipTimeFromNormalized(constant.m_LoopTime, input.time < 0.0f, input.time, constant.m_StartTime,
                                               constant.m_StopTime, offset, input.speed);

    const xform rootPrev = XFormFromValues(constant, previousValues, valueCount, kRootSlot);
    const xform rootCur = XFormFromValues(constant, currentValues, valueCount, kRootSlot);
    xform footPrev[2], footCur[2];
    if (isHuman)
        for (int side = 0; side < 2; ++side)
        {
            footPrev[side] = XFormFromValues(constant, previousValues, valueCount, kFirstGoalSlot + 7 * side);
            footCur[side] = XFormFromValues(constant, currentValues, valueCount, kFirstGoalSlot + 7 * side);
        }

    xform start, stop, prev, cur;
    if (hasMotion)
    {
        start = XFormFromDeltaStart(constant, kMotionSlot);
        stop = XFormFromDeltaStop(constant, kMotionSlot);
        prev = XFormFromValues(constant, previousValues, valueCount, kMotionSlot);
        cur = XFormFromValues(constant, currentValues, valueCount, kMotionSlot);
    }
    else
    {
        start = XFormFromDeltaStart(constant, kRootSlot);
        stop = XFormFromDeltaStop(constant, kRootSlot);
        cur = rootCur;
        prev = rootPrev;
        xform* all[] = {&start, &stop, &prev, &cur};
        const float4 prevTurn = VerticalTurn(prev.q);
        for (xform* x : all)
            x->q = VerticalTurn(x->q);

        if (constant.m_HeightFromFeet && isHuman)
        {
            const xform startFeet[2] = {XformMul(constant.m_StartX, constant.m_LeftFootStartX),
                                        XformMul(constant.m_StartX, constant.m_RightFootStartX)};
            const xform stopFeet[2] = {
                XformMul(constant.m_StopX,
                         MulTR(constant.m_LeftFootStartX,
                               InverseMulTR(constant.m_DeltaPose.m_GoalArray[0].m_X, xform()))),
                XformMul(constant.m_StopX,
                         MulTR(constant.m_RightFootStartX,
                               InverseMulTR(constant.m_DeltaPose.m_GoalArray[1].m_X, xform())))};
            start.t.y = MinHeight(start.t.y, startFeet[0], startFeet[1]);
            stop.t.y = MinHeight(stop.t.y, stopFeet[0], stopFeet[1]);
            prev.t.y = MinHeight(prev.t.y, XformMul(rootPrev, footPrev[0]), XformMul(rootPrev, footPrev[1]));
            cur.t.y = MinHeight(cur.t.y, XformMul(rootCur, footCur[0]), XformMul(rootCur, footCur[1]));
        }

        const float4 shift{constant.m_KeepOriginalPositionXZ ? -start.t.x : 0.0f,
                           constant.m_Level - (constant.m_KeepOriginalPositionY ? start.t.y : 0.0f),
                           constant.m_KeepOriginalPositionXZ ? -start.t.z : 0.0f, 0.0f};
        for (xform* x : all)
            x->t = x->t + shift;

        float4 qo = TurnAboutY(constant.m_OrientationOffsetY);
        if (constant.m_KeepOriginalOrientation)
            qo = SafeQuatNormalize(QuatMul(qo, QuatConj(start.q)));
        start.q = SafeQuatNormalize(QuatMul(qo, start.q));
        stop.q = SafeQuatNormalize(QuatMul(qo, stop.q));
        cur.q = SafeQuatNormalize(QuatMul(qo, cur.q));
        prev.q = SafeQuatNormalize(QuatMul(qo, prevTurn));

        if (constant.m_LoopBlendOrientation)
            stop.q = cur.q = prev.q = start.q;
        if (constant.m_LoopBlendPositionY)
            stop.t.y = cur.t.y = prev.t.y = start.t.y;
        if (constant.m_LoopBlendPositionXZ)
        {
            for (xform* x : {&stop, &cur, &prev})
            {
                x->t.x = start.t.x;
                x->t.z = start.t.z;
            }
            frame.m_MotionXZWeight = 0.0f;
        }
        else
        {
            frame.m_MotionXZWeight = 1.0f;
        }
    }

    xform rootInMotion = InverseMulTR(cur, rootCur);
    const xform prevRootInMotion = InverseMulTR(prev, rootPrev);

    if (constant.m_LoopTime && constant.m_LoopBlend)
    {
        const xform a = InverseMulTR(start, constant.m_StartX);
        const xform b = InverseMulTR(stop, constant.m_StopX);
        const float w = t1.normalized;
        const float4 conjB = QuatConj(b.q);
        const float4 cq = QuatMul(conjB, a.q);
        xform correction;
        correction.t = w * QuatRotate(conjB, a.t - b.t);
        correction.q = SafeQuatNormalize({w * cq.x, w * cq.y, w * cq.z, cq.w});
        rootInMotion = MulTR(rootInMotion, correction);
        if (isHuman)
            for (int side = 0; side < 2; ++side)
            {
                footCur[side] = XformMul(footCur[side], ScaledDeltaGoal(constant, side, t1.normalized));
                footPrev[side] = XformMul(footPrev[side], ScaledDeltaGoal(constant, side, t0.normalized));
            }
    }

    if (isHuman)
        for (int side = 0; side < 2; ++side)
        {
            footCur[side] = XformMul(rootInMotion, footCur[side]);
            footPrev[side] = XformMul(prevRootInMotion, footPrev[side]);
        }

    xform dx;
    if (constant.m_LoopTime)
    {
        const xform looped = ApplyLoopCycles(cur, start, stop, t1.cycles - t0.cycles, input.speed);
        dx = XformRelative(prev, looped);
        if (input.accumulateCycles)
            cur = ApplyLoopCycles(cur, start, stop, t1.cycles, 0.0f);
    }
    else if (input.time != input.previousTime)
    {
        dx = InverseMulTR(prev, cur);
    }

    float4 r = TangentForm(dx.q);
    if (!hasMotion)
    {
        if (constant.m_LoopBlendPositionY)
            dx.t.y = 0.0f;
        if (constant.m_LoopBlendPositionXZ)
            dx.t.x = dx.t.z = 0.0f;
        r.x = r.z = 0.0f;
        if (constant.m_LoopBlendOrientation)
            r.y = 0.0f;
    }
    dx.q = SafeQuatNormalize({r.x, r.y, r.z, 1.0f});

    if (isHuman && (constant.m_Mirror != input.mirror))
    {
        dx = MirrorX(dx);
        start = MirrorX(start);
        stop = MirrorX(stop);
        cur = MirrorX(cur);
        rootInMotion = MirrorX(rootInMotion);
        const xform left[2] = {MirrorFoot(footCur[1]), MirrorFoot(footPrev[1])};
        footCur[1] = MirrorFoot(footCur[0]);
        footPrev[1] = MirrorFoot(footPrev[0]);
        footCur[0] = left[0];
        footPrev[0] = left[1];
    }

    frame.m_DeltaTime = input.speed == 0.0f ? 0.0f
                                            : (input.time - input.previousTime) *
                                                  (constant.m_StopTime - constant.m_StartTime) /
                                                  std::fabs(input.speed);
    if (!std::isfinite(frame.m_DeltaTime))
        frame.m_DeltaTime = 0.0f;
    SetMotionFrameVelocities(frame, dx);
    rootInMotion.s = float3(1.0f, 1.0f, 1.0f, 1.0f);
    frame.m_RootInMotionX = rootInMotion;
    if (input.removeStartOffset)
    {
        frame.m_MotionX = XformRelative(start, cur);
        frame.m_MotionStartX = xform();
        frame.m_MotionStopX = XformRelative(start, stop);
    }
    else
    {
        frame.m_MotionX = cur;
        frame.m_MotionStartX = start;
        frame.m_MotionStopX = stop;
    }

    if (isHuman && frame.m_DeltaTime != 0.0f)
    {
        xform* deltas[2] = {&frame.m_LeftFootDeltaX, &frame.m_RightFootDeltaX};
        float* speedT[2] = {&frame.m_LeftFootSpeedT, &frame.m_RightFootSpeedT};
        float* speedQ[2] = {&frame.m_LeftFootSpeedQ, &frame.m_RightFootSpeedQ};
        for (int side = 0; side < 2; ++side)
        {
            *deltas[side] = XformRelative(footPrev[side], XformMul(dx, footCur[side]));
            const float4 t = deltas[side]->t;
            *speedT[side] = std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z) / frame.m_DeltaTime;
            const float4 fr = TangentForm(deltas[side]->q);
            const float ax = 2.0f * std::atan(fr.x), ay = 2.0f * std::atan(fr.y), az = 2.0f * std::atan(fr.z);
            *speedQ[side] = std::sqrt(ax * ax + ay * ay + az * az) / frame.m_DeltaTime;
        }
    }
}
} // namespace kinetra
