#include "Runtime/Animation/AnimatorRootMotion.h"

#include "Runtime/Animation/Kinetra/EvaluationBuffer.h"
#include "Runtime/Animation/Kinetra/MotionFrame.h"
#include "Runtime/Objects/Transform/Transform.h"

#include <cstring>

namespace
{
void CopyLanes(const kinetra::float4& value, float (&lanes)[4])
{
    lanes[0] = value.x;
    lanes[1] = value.y;
    lanes[2] = value.z;
    lanes[3] = value.w;
}
} // namespace

bool AnimatorRootMotion::Read(const kinetra::PlayableEvaluationBuffer* result, const Transform& root, float humanScale,
                              Source& source)
{
    if (result == nullptr || result->motion == nullptr || !result->motionValid)
        return false;
    const kinetra::float4 step = kinetra::MotionFrameDisplacement(*result->motion);
    const kinetra::float4 turn = kinetra::MotionFrameRotation(*result->motion);
    source = Source{};
    CopyLanes(step, source.step);
    CopyLanes(turn, source.turn);
    source.rotation = root.WorldRotation();
    source.scale = root.LocalScale() * humanScale;
    return true;
}

AnimatorRootMotionStep AnimatorRootMotion::StepFrom(const Source& source)
{
    const Vector3f& scale = source.scale;
    AnimatorRootMotionStep step;
    step.delta = RotateVectorByQuat(
        source.rotation, Vector3f(source.step[0] * scale.x, source.step[1] * scale.y, source.step[2] * scale.z));
    step.target = NormalizeSafe(source.rotation *
                                Quaternionf(source.turn[0], source.turn[1], source.turn[2], source.turn[3]));
    step.turned = source.turn[0] != 0.0f || source.turn[1] != 0.0f || source.turn[2] != 0.0f;
    return step;
}

bool AnimatorRootMotion::Derive(const kinetra::PlayableEvaluationBuffer* result, const Transform& root,
                                float humanScale)
{
    m_Derived = Read(result, root, humanScale, m_Source);
    if (m_Derived)
        m_Step = StepFrom(m_Source);
    return m_Derived;
}

bool AnimatorRootMotion::Current(const kinetra::PlayableEvaluationBuffer* result, const Transform& root,
                                 float humanScale, AnimatorRootMotionStep& step)
{
    Source now{};
    if (!Read(result, root, humanScale, now))
        return false;
    // Compared bit for bit: the same source gives the same step on any thread.
    if (!m_Derived || std::memcmp(&now, &m_Source, sizeof(Source)) != 0)
    {
        m_Source = now;
        m_Step = StepFrom(now);
        m_Derived = true;
    }
    step = m_Step;
    return true;
}
