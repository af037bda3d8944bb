#pragma once

#include "Runtime/Animation/Kinetra/HumanPose.h"

#include <cstdint>

class AnimationClip;
namespace kinetra
{
struct ClipBindings;
struct ClipMuscleConstant;
struct PlayableEvaluationBuffer;
struct ValueArray;
struct ValueArrayConstant;
} // namespace kinetra

// One clip of the binding's clip table.
struct AnimationClipBindingEntry
{
    const AnimationClip* clip = nullptr;
    const kinetra::ClipMuscleConstant* constant = nullptr;
    const kinetra::ClipBindings* bindings = nullptr;
    // Curves the values use, when the binding asks for per-clip counts.
    std::uint32_t curveCount = 0;
};

// What an animator's binding gives every node of its tree: the values it animates, their
// defaults, its clips and the kind of evaluation.
struct AnimationPlayableEvaluationContext
{
    const kinetra::ValueArrayConstant* valueConstant = nullptr;
    const kinetra::ValueArray* defaultValues = nullptr;
    const AnimationClipBindingEntry* clips = nullptr;
    std::uint32_t clipCount = 0;
    bool perClipCurveCounts = false;
    bool hasRootMotion = false;
    bool isHuman = false;
    bool secondPoseNotNeeded = false;
    std::int32_t gravityWeightIndex = -1;
};

// The per-frame settings of one evaluation.
struct AnimationPlayableEvaluationInput
{
    float deltaTime = 0.0f;
    bool additive = false;
    bool accumulateCycles = false;
    bool wantsVelocities = false;
    // The values blended so far below this node (for clips that do not write defaults).
    const kinetra::ValueArray* currentValues = nullptr;
    const kinetra::ValueArray* defaultValuesOverride = nullptr;
    kinetra::HumanPoseMask humanMask = kinetra::FullHumanPoseMask();

    const kinetra::ValueArray* DefaultValues(const AnimationPlayableEvaluationContext& context) const
    {
        return defaultValuesOverride != nullptr ? defaultValuesOverride : context.defaultValues;
    }
};

struct AnimationPlayableEvaluationOutput
{
    kinetra::PlayableEvaluationBuffer* buffer = nullptr;
    bool footIK = false;
};

// Around a tree's evaluation: the presence mask cleared and the motion and human parts reset
// before; after, the values nothing wrote take their defaults and the motion frame's
// displacements become velocities.
void PrepareEvaluationOutput(const AnimationPlayableEvaluationContext& context,
                             const AnimationPlayableEvaluationInput& input,
                             AnimationPlayableEvaluationOutput& output);
void FinishEvaluationOutput(const AnimationPlayableEvaluationContext& context,
                            const AnimationPlayableEvaluationInput& input,
                            AnimationPlayableEvaluationOutput& output);
