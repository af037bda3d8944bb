#pragma once

#include "Runtime/Animation/Kinetra/KinetraMath.h"

namespace kinetra
{
struct HumanPoseMask;

// What one evaluation of an animation source moved: root motion, where the motion and root
// stand, how the feet moved, and the scalar weights.
struct MotionFrame
{
    float m_DeltaTime = 0.0f;
    float4 m_Velocity;
    float4 m_AngularVelocity;
    xform m_RootInMotionX;
    xform m_MotionX;
    xform m_MotionStartX;
    xform m_MotionStopX;
    xform m_LeftFootDeltaX;
    xform m_RightFootDeltaX;
    float m_LeftFootSpeedT = 0.0f;
    float m_LeftFootSpeedQ = 0.0f;
    float m_RightFootSpeedT = 0.0f;
    float m_RightFootSpeedQ = 0.0f;
    float m_GravityWeight = 0.0f;
    float m_MotionXZWeight = 0.0f;
    xform m_TargetX;
};

// The blending operations handle, without isHuman, only the root group and only with root
// motion; with isHuman, the root group with root motion or mask bit 0, TargetX with bit 0, the
// feet with bits 56 and 57, and MotionXZWeight always. DeltaTime is never blended.
void InitMotionFrame(MotionFrame& frame);
// As InitMotionFrame with zero quaternions, for a weighted sum; DeltaTime is kept.
void InitMotionFrameForSum(MotionFrame& frame);
void CopyMotionFrame(MotionFrame& dst, const MotionFrame& src, bool hasRootMotion, bool isHuman,
                     const HumanPoseMask& mask);
void AddWeightedMotionFrame(MotionFrame& dst, const MotionFrame& src, bool hasRootMotion,
                            bool isHuman, const HumanPoseMask& mask, float w);
void NormalizeMotionFrame(MotionFrame& frame, bool hasRootMotion, bool isHuman,
                          const HumanPoseMask& mask, float weightSum);
void LerpMotionFrame(MotionFrame& dst, const MotionFrame& src, bool hasRootMotion, bool isHuman,
                     const HumanPoseMask& mask, float w);

float4 MotionFrameDisplacement(const MotionFrame& frame);
float4 MotionFrameRotation(const MotionFrame& frame);
xform MotionFrameDeltaX(const MotionFrame& frame);
void SetMotionFrameVelocities(MotionFrame& frame, const xform& delta);
void SetAngularVelocityFromRotation(MotionFrame& frame, const float4& q);

// The runtime's polynomial approximations.
float KinetraSin(float angle);
float KinetraCos(float angle);
float KinetraAtan(float s);
} // namespace kinetra
