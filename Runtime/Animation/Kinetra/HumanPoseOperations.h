#pragma once

namespace kinetra
{
struct HumanPose;
struct HumanPoseMask;

// Every transform identity, everything else zero.
void InitHumanPose(HumanPose& pose);
// Root and goal transforms to identity, muscles, fingers and translation values to zero; the
// look-at, goal weights, hints and grab transforms stay.
void ResetHumanPose(HumanPose& pose);
// The start of a weighted sum: root and goal translations and rotations all zero, scales one,
// the values zero.
void ZeroHumanPose(HumanPose& pose);

// Unless musclesOnly: the root and the four goal transforms. Always: the muscles, both hands'
// finger muscles and the translation values.
void CopyHumanPose(HumanPose& destination, const HumanPose& source, bool musclesOnly);
// Each part whose mask bit is set is copied, the others are reset in the destination.
void CopyHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask);
// Resets in place every part whose mask bit is clear.
void ApplyHumanPoseMask(HumanPose& pose, const HumanPoseMask& mask);

// The arithmetic acts on the root, the goal transforms and the values; goal weights, hints,
// look-at and grab transforms are never touched. result may be one of the operands.
void AddHumanPoses(HumanPose& result, const HumanPose& a, const HumanPose& b);
void SubtractHumanPoses(HumanPose& result, const HumanPose& a, const HumanPose& b);
void ScaleHumanPose(HumanPose& result, const HumanPose& pose, float w);
// The pose of the body's mirror image across its left-right plane.
void MirrorHumanPose(HumanPose& pose);

// One weighted input of a blend into a sum started by ZeroHumanPose.
void AccumulateHumanPose(HumanPose& sum, const HumanPose& pose, float w);
// Completes a sum whose weights total less than one towards identity and normalises.
void FinishHumanPoseBlend(HumanPose& sum, float totalWeight);
// An override layer over the parts of the mask, by weight.
void BlendHumanPoseLayer(HumanPose& pose, const HumanPose& layer, const HumanPoseMask& mask, float w);
// An additive layer over the parts of the mask, by weight.
void AddHumanPoseLayer(HumanPose& pose, const HumanPose& layer, const HumanPoseMask& mask, float w);
} // namespace kinetra
