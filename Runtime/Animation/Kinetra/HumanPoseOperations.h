#pragma once

namespace kinetra
{
struct HumanPose;
struct HumanPoseMask;

// Unless musclesOnly: the root and the four goal transforms. Always: the muscles, both hands'
// finger muscles and the translation values.
void CopyHumanPose(HumanPose& destination, const HumanPose& source, bool musclesOnly);
// Each part whose mask bit is set is copied, the others are reset in the destination.
void CopyHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask);
} // namespace kinetra
