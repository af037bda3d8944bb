#pragma once

#include "Runtime/Animation/AnimationClipCurves.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/ChainedAllocator.h"
#include "Runtime/Animation/IAnimationBinding.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Animation/QuaternionCurve.h"
#include "Runtime/Core/Math/Geometry/AABB.h"

#include <cstdint>
#include <utility>
#include <vector>

class AnimationState;
class GameObject;
namespace kinetra
{
struct ClipMuscleConstant;
}

// How the curves of a clip's muscle clip address what they animate: one binding per animated
// value in curve order, and the objects its reference curves take.
struct AnimationClipBindingConstant
{
    dynamic_array<GenericBinding> genericBindings;
    std::vector<PPtr<Object>> pptrCurveMapping;

    static const char* TypeName() { return "AnimationClipBindingConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The list links of the legacy states that play one clip.
struct AnimationStateLink
{
    AnimationStateLink* previous = this;
    AnimationStateLink* next = this;
    AnimationState* owner = nullptr;

    bool IsLinked() const { return next != this; }
    void Unlink()
    {
        previous->next = next;
        next->previous = previous;
        previous = next = this;
    }
    void InsertAfter(AnimationStateLink& head)
    {
        Unlink();
        previous = &head;
        next = head.next;
        head.next->previous = this;
        head.next = this;
    }
};

// The animation asset: keyed curves of transform channels and other properties, and events
// in time order. Legacy clips are played by the Animation component.
class AnimationClip : public Motion
{
public:
    static TypeRecord s_TypeRecord;
    static constexpr int kClassVersion = 6;

    AnimationClip(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    // Object
    void ReleaseBeforeDestroy() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void CheckConsistency() override {}
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void SetName(const char* name) override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    // Motion: zero for a clip without a muscle clip.
    float MuscleDuration() const override;
    float MuscleAngularSpeed() const override;
    Vector3f MuscleAverageVelocity() const override;
    double MuscleSpeedEstimate() const override;
    bool UsesHumanMuscles() const override { return false; }
    bool MuscleLoops() const override;
    bool IsLegacy() const override { return m_Legacy; }

    // A muscle clip counts only when it is set and has a non-zero size.
    bool HasMuscleClip() const { return m_MuscleClip != nullptr && m_MuscleClipSize != 0; }
    kinetra::ClipMuscleConstant* GetMuscleClip() const
    {
        return HasMuscleClip() ? m_MuscleClip : nullptr;
    }
    std::uint32_t GetMuscleClipSize() const { return m_MuscleClipSize; }
    // Installs a muscle clip built in the clip's own allocator (GetMuscleClipAllocator).
    void SetMuscleClip(kinetra::ClipMuscleConstant* muscleClip, std::uint32_t size)
    {
        m_MuscleClip = muscleClip;
        m_MuscleClipSize = size;
    }
    kinetra::memory::ChainedAllocator& GetMuscleClipAllocator() { return m_MuscleClipAllocator; }
    AnimationClipBindingConstant& GetBindingConstant() { return m_ClipBindingConstant; }

    // The range of every key and event time, cached; (0, 1) for a clip without any.
    std::pair<float, float> GetRange();
    // The end of the range.
    float GetLength() { return GetRange().second; }

    void SetLegacy(bool legacy) { m_Legacy = legacy; }
    bool IsCompressed() const { return m_Compressed; }
    void SetCompressed(bool compressed) { m_Compressed = compressed; }
    float GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(float rate) { m_SampleRate = rate; }
    std::int32_t GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(std::int32_t mode) { m_WrapMode = mode; }

    std::vector<QuaternionCurve>& GetRotationCurves() { return m_RotationCurves; }
    std::vector<Vector3Curve>& GetEulerCurves() { return m_EulerCurves; }
    std::vector<Vector3Curve>& GetPositionCurves() { return m_PositionCurves; }
    std::vector<Vector3Curve>& GetScaleCurves() { return m_ScaleCurves; }
    std::vector<FloatCurve>& GetFloatCurves() { return m_FloatCurves; }
    std::vector<PPtrCurve>& GetPPtrCurves() { return m_PPtrCurves; }
    const std::vector<AnimationEvent>& GetEvents() const { return m_Events; }
    std::vector<AnimationEvent>& GetEventsForFiring() { return m_Events; }

    // Inserts the event before the first one not earlier than it.
    void AddEvent(const AnimationEvent& event);
    // Drops the cached range and tells the states and users of the clip that it changed; with
    // resetMuscleClip the muscle clip and its bindings go too.
    void ClipWasModified(bool resetMuscleClip = false);
    void ClearCurves();

    // Samples every curve at the time wrapped by the mode and writes the values into the
    // hierarchy under gameObject, one curve at a time.
    static void SampleAnimation(GameObject& gameObject, AnimationClip& clip, std::int32_t wrapMode,
                                float time);

    // Appends the source's curves cut to [start, end] (either order) and moved to begin at 0,
    // with a closing key one sample after the end when addLoopFrame.
    static void CopyCurvesInRange(AnimationClip& source, AnimationClip& destination,
                                  bool addLoopFrame, float start, float end);

    AnimationStateLink& GetStateList() { return m_States; }

    // The legacy component's hook, told of a change (clip) or of the clip going away (null).
    using ClipChangeHook = void (*)(AnimationClip& clip, bool goingAway);
    static void SetClipChangeHook(ClipChangeHook hook);

protected:
    ~AnimationClip() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    template <class TransferFunction>
    void TransferRotationCurves(TransferFunction& transfer);
    template <class TransferFunction>
    void ConvertOlderData(TransferFunction& transfer);
    void NotifyModified();
    void ClearRangeCache();

    bool m_Legacy = false;
    bool m_Compressed = false;
    bool m_UseHighQualityCurve = true;
    std::vector<QuaternionCurve> m_RotationCurves;
    std::vector<Vector3Curve> m_EulerCurves;
    std::vector<Vector3Curve> m_PositionCurves;
    std::vector<Vector3Curve> m_ScaleCurves;
    std::vector<FloatCurve> m_FloatCurves;
    std::vector<PPtrCurve> m_PPtrCurves;
    float m_SampleRate = 60;
    std::int32_t m_WrapMode = 0;
    AABB m_Bounds;
    kinetra::memory::ChainedAllocator m_MuscleClipAllocator;
    kinetra::ClipMuscleConstant* m_MuscleClip = nullptr;
    std::uint32_t m_MuscleClipSize = 0;
    AnimationClipBindingConstant m_ClipBindingConstant;
    std::vector<AnimationEvent> m_Events;

    AnimationStateLink m_States;
    std::pair<float, float> m_CachedRange;
};
