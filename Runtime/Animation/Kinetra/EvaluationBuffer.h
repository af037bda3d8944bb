#pragma once

#include <cstdint>

namespace kinetra
{
namespace memory
{
class Allocator;
}
struct HumanPose;
struct HumanPoseMask;
struct MotionFrame;
struct ValueArray;
struct ValueArrayConstant;
struct ValuePresenceMask;

// One playable evaluation's result.
struct PlayableEvaluationBuffer
{
    ValueArray* values = nullptr;
    ValuePresenceMask* presence = nullptr;
    MotionFrame* motion = nullptr; // with root motion or a humanoid
    bool motionValid = false;
    HumanPose* humanPose = nullptr;       // humanoid
    HumanPose* secondHumanPose = nullptr; // humanoid, unless a single pose is asked for
    bool humanValid = false;
};

PlayableEvaluationBuffer* CreatePlayableEvaluationBuffer(const ValueArrayConstant& constant, bool hasRootMotion,
                                                         bool isHuman, bool singlePose,
                                                         memory::Allocator& allocator);
void DestroyPlayableEvaluationBuffer(PlayableEvaluationBuffer* buffer, memory::Allocator& allocator);
void CopyPlayableEvaluationBuffer(PlayableEvaluationBuffer& destination, const PlayableEvaluationBuffer& source,
                                  bool hasRootMotion, bool isHuman, const HumanPoseMask& mask);
// The motion frame and the human poses back to their initial state and both valid flags
// false; the values are left as they are.
void ResetPlayableEvaluationBuffer(PlayableEvaluationBuffer& buffer, bool isHuman);
} // namespace kinetra
