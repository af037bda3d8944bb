#pragma once

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

namespace kinetra
{
struct PlayableEvaluationBuffer;
}
class Transform;

// One evaluation's built-in root motion in world space: the evaluated step and turn (in the
// root's space, scaled with it) through the root's world rotation and its scale times the
// human scale.
struct AnimatorRootMotionStep
{
    Vector3f delta;
    Quaternionf target;
    bool turned = false;
};

// Derives the step where the evaluation ran (a job) and hands it to the main thread, which
// applies it. What the step was derived from is kept with it: when the main thread finds
// anything of that changed since (a callback or an animator above moved the root), it
// derives the step again, so the result is always the one derived on the main thread.
class AnimatorRootMotion
{
public:
    // False when the evaluation gave no motion. Any thread; reads the root's transform.
    bool Derive(const kinetra::PlayableEvaluationBuffer* result, const Transform& root, float humanScale);
    // The step for the current state of the root; false without motion. Main thread.
    bool Current(const kinetra::PlayableEvaluationBuffer* result, const Transform& root, float humanScale,
                 AnimatorRootMotionStep& step);

private:
    struct Source
    {
        float step[4];
        float turn[4];
        Quaternionf rotation;
        Vector3f scale;
    };
    static bool Read(const kinetra::PlayableEvaluationBuffer* result, const Transform& root, float humanScale,
                     Source& source);
    static AnimatorRootMotionStep StepFrom(const Source& source);

    Source m_Source{};
    AnimatorRootMotionStep m_Step;
    bool m_Derived = false;
};
