#include "Runtime/Animation/AnimatorBinding.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorHumanoid.h"
#include "Runtime/Animation/AnimatorValueBindings.h"
#include "Runtime/Animation/AnimatorWriteBack.h"
#include "Runtime/Animation/Kinetra/AnimationSet.h"
#include "Runtime/Animation/Kinetra/AvatarConstant.h"
#include "Runtime/Animation/Kinetra/BlobTransfer.h"
#include "Runtime/Animation/Kinetra/ClipBindings.h"
#include "Runtime/Animation/Kinetra/EvaluationBuffer.h"
#include "Runtime/Animation/Kinetra/ValueArray.h"
#include "Runtime/Animation/Kinetra/ValueArrayConstant.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/Transform/Transform.h"

#include <algorithm>
#include <cstring>

// The tree evaluator of an animator: its passes run the animator's write-back.
class AnimatorBinding::Evaluator : public AnimationTreeEvaluator
{
public:
    Evaluator(const AnimationPlayableEvaluationContext& context, AnimatorWriteBack* writeBack)
        : AnimationTreeEvaluator(context), m_WriteBack(writeBack)
    {
    }
    void RunFirstPass(AnimationPlayableOutput& output) override
    {
        if (!m_Enabled)
            return;
        AnimationTreeEvaluator::RunFirstPass(output);
        if (m_WriteBack != nullptr)
            m_WriteBack->AfterEvaluation();
    }
    // The write-back may unbind the animator, and this evaluator with it: nothing follows the
    // calls.
    void RunSecondPass(AnimationPlayableOutput&) override
    {
        if (m_Enabled && m_WriteBack != nullptr)
            m_WriteBack->BeforeWrite();
    }
    const void* GetPendingWriteHierarchy() const override
    {
        return m_WriteBack != nullptr ? m_WriteBack->GetPendingWriteHierarchy() : nullptr;
    }
    void RunPendingWrite(AnimationPlayableOutput&) override
    {
        if (m_WriteBack != nullptr)
            m_WriteBack->WritePose();
    }
    void FinishSecondPass(AnimationPlayableOutput&) override
    {
        if (m_WriteBack != nullptr)
            m_WriteBack->AfterWrite();
    }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }

private:
    bool m_Enabled = true;
    AnimatorWriteBack* m_WriteBack;
};

namespace
{
void CopyTable(const std::int16_t* source, std::int16_t* destination, std::uint32_t count)
{
    if (source != nullptr && destination != nullptr)
        std::copy(source, source + count, destination);
}
} // namespace

AnimatorBinding::AnimatorBinding() : m_Allocator(kMemAnimation) {}

AnimatorBinding::~AnimatorBinding()
{
    m_Evaluator.reset();
    m_Humanoid.reset();
    DestroyAnimatorValueBindings(m_ValueBindings, m_Allocator);
    kinetra::DestroyValueArray(m_Defaults, m_Allocator);
    kinetra::DestroyClipBindingSet(m_ClipSet, m_Allocator);
    if (m_DefaultAvatar != nullptr)
    {
        m_DefaultAvatar->~AvatarConstant();
        m_Allocator.Deallocate(m_DefaultAvatar);
    }
}

bool AnimatorBinding::Bind(const AnimationSetBindings& clips, Transform& root, const kinetra::AvatarConstant* avatar,
                           int updateMode, bool rootMotion, AnimatorWriteBack* writeBack)
{
    const kinetra::AnimationSet* set = clips.animationSet;
    if (set == nullptr || set->values == nullptr || set->clipCount == 0)
        return false;
    m_Root = &root;
    m_ClipSet = kinetra::CreateClipBindingSet(set->clipCount, m_Allocator);
    m_ClipSet->valueConstant =
        kinetra::CloneValueArrayConstant(set->values->m_ValueArray.Get(), set->values->m_Count, m_Allocator);
    const kinetra::ValueArrayConstant& values = *m_ClipSet->valueConstant;
    const kinetra::ValueKindCounts counts = kinetra::CountValueKinds(values);
    m_Entries.resize(set->clipCount);
    for (std::uint32_t c = 0; c < set->clipCount; ++c)
    {
        const kinetra::AnimationSetClip& source = set->clips[c];
        kinetra::ClipBindings& bindings = m_ClipSet->bindings[c];
        kinetra::AllocateClipBindingArrays(bindings, values, m_Allocator);
        const kinetra::ClipMuscleConstant* muscle = source.clip != nullptr ? source.clip->GetMuscleClip() : nullptr;
        bindings.clip = muscle;
        bindings.neededCurveCount = source.curveCount;
        CopyTable(source.positions, bindings.positionCurve, counts.positions);
        CopyTable(source.rotations, bindings.quaternionCurve, counts.rotations);
        CopyTable(source.eulers, bindings.eulerCurve, counts.rotations);
        CopyTable(source.eulerOrders, bindings.eulerOrder, counts.rotations);
        CopyTable(source.scales, bindings.scaleCurve, counts.scales);
        CopyTable(source.floats, bindings.floatCurve, counts.floats);
        CopyTable(source.references, bindings.intCurve, counts.ints);
        bindings.referenceMapping = source.referenceMapping;
        bindings.referenceCount = source.referenceMappingCount;
        m_Entries[c] = {source.clip, muscle, &bindings, source.curveCount};
    }
    m_Defaults = kinetra::CreateValueArray(values, m_Allocator);
    if (avatar == nullptr)
    {
        m_DefaultAvatar = kinetra::NewBlobPart<kinetra::AvatarConstant>(m_Allocator);
        avatar = m_DefaultAvatar;
    }
    m_Avatar = avatar;
    m_ValueBindings = BindAnimatorValues(values, root, *avatar, m_Allocator, &clips);
    ReadDefaults();
    m_Humanoid = AnimatorHumanoid::Create(*avatar, root);

    m_Context = AnimationPlayableEvaluationContext();
    m_Context.valueConstant = m_ClipSet->valueConstant;
    m_Context.defaultValues = m_Defaults;
    m_Context.clips = m_Entries.data();
    m_Context.clipCount = static_cast<std::uint32_t>(m_Entries.size());
    m_Context.perClipCurveCounts = true;
    m_Context.hasRootMotion = rootMotion && set->hasRootMotion;
    m_Context.isHuman = m_Humanoid != nullptr;
    m_Evaluator = std::make_unique<Evaluator>(m_Context, writeBack);
    m_Evaluator->SetUpdateMode(updateMode);
    return true;
}

void AnimatorBinding::ReadDefaults()
{
    if (m_ValueBindings == nullptr)
        return;
    ReadPropertyDefaults(*m_ValueBindings, *m_Defaults);
    for (std::uint32_t i = 0; i < m_ValueBindings->transformCount; ++i)
    {
        const TransformValueBinding& binding = m_ValueBindings->transforms[i];
        if (binding.target == nullptr)
            continue;
        if (binding.kind == kinetra::kPositionValueType && binding.index < m_Defaults->m_PositionCount)
        {
            const Vector3f v = binding.target->LocalPosition();
            m_Defaults->m_PositionValues[binding.index] = {v.x, v.y, v.z, 0.0f};
        }
        else if (binding.kind == kinetra::kQuaternionValueType && binding.index < m_Defaults->m_QuaternionCount)
        {
            const Quaternionf q = binding.target->LocalRotation();
            m_Defaults->m_QuaternionValues[binding.index] = {q.x, q.y, q.z, q.w};
        }
        else if (binding.kind == kinetra::kScaleValueType && binding.index < m_Defaults->m_ScaleCount)
        {
            const Vector3f v = binding.target->LocalScale();
            m_Defaults->m_ScaleValues[binding.index] = {v.x, v.y, v.z, 0.0f};
        }
    }
}

AnimationTreeEvaluator& AnimatorBinding::GetEvaluator()
{
    return *m_Evaluator;
}

void AnimatorBinding::SetEvaluationEnabled(bool enabled)
{
    if (m_Evaluator != nullptr)
        m_Evaluator->SetEnabled(enabled);
}

const kinetra::ValueArray* AnimatorBinding::GetResult() const
{
    const kinetra::PlayableEvaluationBuffer* buffer = m_Evaluator != nullptr ? m_Evaluator->GetResult() : nullptr;
    return buffer != nullptr ? buffer->values : nullptr;
}

void AnimatorBinding::WriteValues(Transform& root) const
{
    WriteValuesSilently(root);
    root.FlushPendingChanges();
    WritePropertyValues();
}

void AnimatorBinding::WritePropertyValues() const
{
    const kinetra::ValueArray* values = GetResult();
    if (values == nullptr || m_ValueBindings == nullptr)
        return;
    WriteFloatValues(*m_ValueBindings, *values);
    WriteReferenceValues(*m_ValueBindings, *values);
}

void AnimatorBinding::WriteValuesSilently(Transform& root) const
{
    const kinetra::ValueArray* values = GetResult();
    if (values == nullptr || m_ValueBindings == nullptr)
        return;
    WriteTransformValues(*m_ValueBindings, *values, root);
    WriteRootTransformValues(*m_ValueBindings, *values, root, false);
}

void AnimatorBinding::WriteDefaultValues(Transform& root) const
{
    if (m_Defaults == nullptr || m_ValueBindings == nullptr)
        return;
    WriteFloatValues(*m_ValueBindings, *m_Defaults);
    WriteReferenceValues(*m_ValueBindings, *m_Defaults);
    WriteTransformValues(*m_ValueBindings, *m_Defaults, root);
    WriteRootTransformValues(*m_ValueBindings, *m_Defaults, root, false);
    root.FlushPendingChanges();
}
