#include "Runtime/Animation/AnimationClip.h"

#include "Runtime/Animation/AnimationClipTransfer.h"
#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/Animation/ClipMuscleConstantTransfer.h"
#include "Runtime/Animation/CompressedAnimationCurve.h"
#include "Runtime/Animation/CompressedAnimationCurveTransfer.h"
#include "Runtime/Animation/Kinetra/MuscleValueNames.h"
#include "Runtime/Serialization/GeometrySerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/FieldRenameRegistry.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <cmath>
#include <cstring>
#include <limits>

TypeRecord AnimationClip::s_TypeRecord;

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Rotation curves are neither written nor read in compressed form under this option.
constexpr TransferFlags kTransferSkipCompressedCurves = 0x2000000;
constexpr TransferMetaFlags kMetaHidden = 1;
constexpr TransferMetaFlags kMetaNotEditable = 16;

AnimationClip::ClipChangeHook g_ClipChangeHook = nullptr;

void Widen(std::pair<float, float>& range, float start, float end)
{
    range.first = std::min(range.first, start);
    range.second = std::max(range.second, end);
}

template <class Curves>
void WidenByCurves(std::pair<float, float>& range, const Curves& curves)
{
    for (const auto& record : curves)
    {
        const std::pair<float, float> keys = record.curve.GetTimeRange();
        Widen(range, keys.first, keys.second);
    }
}
} // namespace

AnimationClip::AnimationClip(MemLabelIdentifier label, ObjectCreationMode mode)
    : Motion(label, mode), m_MuscleClipAllocator(label), m_CachedRange(kInfinity, -kInfinity)
{
}

float AnimationClip::MuscleDuration() const
{
    const kinetra::ClipMuscleConstant* muscle = GetMuscleClip();
    return muscle != nullptr ? muscle->m_StopTime - muscle->m_StartTime : 0.0f;
}

float AnimationClip::MuscleAngularSpeed() const
{
    const kinetra::ClipMuscleConstant* muscle = GetMuscleClip();
    return muscle != nullptr ? muscle->m_AverageAngularSpeed : 0.0f;
}

Vector3f AnimationClip::MuscleAverageVelocity() const
{
    const kinetra::ClipMuscleConstant* muscle = GetMuscleClip();
    if (muscle == nullptr)
        return Vector3f();
    return Vector3f(muscle->m_AverageSpeed.x, muscle->m_AverageSpeed.y, muscle->m_AverageSpeed.z);
}

double AnimationClip::MuscleSpeedEstimate() const
{
    const Vector3f v = MuscleAverageVelocity();
    const double speed = std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
    const double turn = 0.5 * double(MuscleAngularSpeed());
    return speed * (1.0 + turn * turn);
}

bool AnimationClip::MuscleLoops() const
{
    const kinetra::ClipMuscleConstant* muscle = GetMuscleClip();
    return muscle != nullptr && muscle->m_LoopTime;
}

AnimationClip::~AnimationClip()
{
    // A clip destroyed without its release still must not leave states pointing at it.
    if (m_States.IsLinked() && g_ClipChangeHook != nullptr)
        g_ClipChangeHook(*this, true);
    NotifyMotionUsers(*this, kOnDidDeleteMotion);
    while (m_States.IsLinked())
        m_States.next->Unlink();
}

void AnimationClip::InitializeClass()
{
    RegisterRenamedField("AnimationClip", "m_UseCompression", "m_Compressed");
    RegisterRenamedField("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
    kinetra::RegisterBlobRenamedFields();
}

void AnimationClip::CleanupClass() {}

void AnimationClip::SetClipChangeHook(ClipChangeHook hook)
{
    g_ClipChangeHook = hook;
}

void AnimationClip::ReleaseBeforeDestroy()
{
    if (g_ClipChangeHook != nullptr)
        g_ClipChangeHook(*this, true);
    NotifyMotionUsers(*this, kOnDidDeleteMotion);
    while (m_States.IsLinked())
        m_States.next->Unlink();
    Motion::ReleaseBeforeDestroy();
}

void AnimationClip::ActivateAfterLoad(std::int32_t awakeMode)
{
    Motion::ActivateAfterLoad(awakeMode);
    NotifyModified();
}

void AnimationClip::SetName(const char* name)
{
    Motion::SetName(name);
}

void AnimationClip::ClearRangeCache()
{
    m_CachedRange = {kInfinity, -kInfinity};
}

void AnimationClip::NotifyModified()
{
    ClearRangeCache();
    if (g_ClipChangeHook != nullptr)
        g_ClipChangeHook(*this, false);
    NotifyMotionUsers(*this, kOnDidModifyMotion);
}

void AnimationClip::ClipWasModified(bool resetMuscleClip)
{
    if (resetMuscleClip)
    {
        m_MuscleClip = nullptr;
        m_MuscleClipSize = 0;
        m_MuscleClipAllocator.Reset();
        m_ClipBindingConstant.genericBindings.Clear();
        m_ClipBindingConstant.pptrCurveMapping.clear();
    }
    NotifyModified();
}

void AnimationClip::ClearCurves()
{
    m_RotationCurves.clear();
    m_EulerCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    m_PPtrCurves.clear();
    ClipWasModified(true);
}

std::pair<float, float> AnimationClip::GetRange()
{
    if (m_CachedRange.first != kInfinity || m_CachedRange.second != -kInfinity)
        return m_CachedRange;
    std::pair<float, float> range(kInfinity, -kInfinity);
    if (!m_Legacy && HasMuscleClip())
        range = {m_MuscleClip->m_StartTime, m_MuscleClip->m_StopTime};
    WidenByCurves(range, m_RotationCurves);
    WidenByCurves(range, m_EulerCurves);
    WidenByCurves(range, m_PositionCurves);
    WidenByCurves(range, m_ScaleCurves);
    WidenByCurves(range, m_FloatCurves);
    for (const PPtrCurve& record : m_PPtrCurves)
    {
        if (record.curve.empty())
            continue;
        Widen(range, record.curve[0].time,
              record.curve[record.curve.size() - 1].time + 1.0f / m_SampleRate);
    }
    if (!m_Events.empty())
    {
        const float first = m_Events.front().time;
        const float last = m_Events.back().time;
        if (std::isfinite(first))
            Widen(range, first, first);
        if (std::isfinite(last))
            Widen(range, last, last);
    }
    if (range.first == kInfinity && range.second == -kInfinity)
        range = {0.0f, 1.0f};
    m_CachedRange = range;
    return range;
}

void AnimationClip::AddEvent(const AnimationEvent& event)
{
    const float oldLength = GetLength();
    auto place = m_Events.begin();
    while (place != m_Events.end() && place->time < event.time)
        ++place;
    m_Events.insert(place, event);
    ClearRangeCache();
    if (std::fabs(GetLength() - oldLength) > 0.00001f || m_Legacy)
    {
        if (g_ClipChangeHook != nullptr)
            g_ClipChangeHook(*this, false);
    }
}

template <class TransferFunction>
void AnimationClip::TransferRotationCurves(TransferFunction& transfer)
{
    const bool skipCompressed = transfer.HasFlag(kTransferSkipCompressedCurves);
    if constexpr (TransferFunction::IsWriting())
    {
        std::vector<QuaternionCurve> empty;
        if (!m_Compressed)
        {
            transfer.Transfer(m_RotationCurves, "m_RotationCurves", kMetaHidden);
            dynamic_array<CompressedAnimationCurve> none;
            transfer.Transfer(none, "m_CompressedRotationCurves", kMetaHidden);
            return;
        }
        transfer.Transfer(empty, "m_RotationCurves", kMetaHidden);
        if (skipCompressed)
            return;
        dynamic_array<CompressedAnimationCurve> compressed;
        CompressRotationCurves(m_RotationCurves.data(), m_RotationCurves.size(), compressed,
                               GetName(), GetInstanceID());
        transfer.Transfer(compressed, "m_CompressedRotationCurves", kMetaHidden);
    }
    else if constexpr (TransferFunction::IsReading())
    {
        if (!m_Compressed)
        {
            transfer.Transfer(m_RotationCurves, "m_RotationCurves", kMetaHidden);
            dynamic_array<CompressedAnimationCurve> dropped;
            transfer.Transfer(dropped, "m_CompressedRotationCurves", kMetaHidden);
            return;
        }
        std::vector<QuaternionCurve> dropped;
        transfer.Transfer(dropped, "m_RotationCurves", kMetaHidden);
        if (skipCompressed)
            return;
        dynamic_array<CompressedAnimationCurve> compressed;
        bool present = true;
        transfer.Transfer(compressed, "m_CompressedRotationCurves", kMetaHidden);
        if constexpr (TransferFunction::IsSafeRead())
            present = transfer.DidReadLastProperty();
        if (!present)
            return;
        m_RotationCurves.clear();
        m_RotationCurves.resize(compressed.size());
        for (std::size_t i = 0; i < compressed.size(); ++i)
            compressed[i].DecompressQuatCurve(m_RotationCurves[i]);
    }
    else
    {
        transfer.Transfer(m_RotationCurves, "m_RotationCurves", kMetaHidden);
        if (!(m_Compressed && skipCompressed))
        {
            dynamic_array<CompressedAnimationCurve> compressed;
            transfer.Transfer(compressed, "m_CompressedRotationCurves", kMetaHidden);
        }
    }
}

// Older stored versions: root-motion curve names (4 and lower) and the animation type that
// became the legacy flag (5 and lower).
template <class TransferFunction>
void AnimationClip::ConvertOlderData(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsSafeRead())
    {
        if (transfer.VersionAtMost(4))
        {
            static const char* const kRenames[][2] = {
                {"MotionT.x", "RootT.x"}, {"MotionT.y", "RootT.y"}, {"MotionT.z", "RootT.z"},
                {"MotionQ.x", "RootQ.x"}, {"MotionQ.y", "RootQ.y"}, {"MotionQ.z", "RootQ.z"},
                {"MotionQ.w", "RootQ.w"}};
            for (FloatCurve& curve : m_FloatCurves)
            {
                if (curve.classID == nullptr ||
                    std::strcmp(curve.classID->className, "Animator") != 0)
                    continue;
                for (const auto& rename : kRenames)
                {
                    if (std::strcmp(curve.attribute.c_str(), rename[0]) == 0)
                    {
                        curve.attribute = rename[1];
                        break;
                    }
                }
            }
        }
        if (transfer.VersionAtMost(5))
        {
            std::int32_t animationType = 1;
            transfer.Transfer(animationType, "m_AnimationType");
            m_Legacy = animationType == 1;
        }
    }
}

template <class TransferFunction>
void AnimationClip::TransferFields(TransferFunction& transfer)
{
    transfer.SetClassVersion(kClassVersion);
    transfer.Transfer(m_Legacy, "m_Legacy");
    transfer.Transfer(m_Compressed, "m_Compressed", kMetaNotEditable);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", kMetaNotEditable);
    transfer.Align();
    TransferRotationCurves(transfer);
    transfer.Transfer(m_EulerCurves, "m_EulerCurves", kMetaHidden);
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", kMetaHidden);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", kMetaHidden);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", kMetaHidden);
    transfer.Transfer(m_PPtrCurves, "m_PPtrCurves", kMetaHidden);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_Bounds, "m_Bounds");
    ConvertOlderData(transfer);
    kinetra::TransferMuscleClip(transfer, m_MuscleClip, m_MuscleClipSize, m_MuscleClipAllocator);
    transfer.Transfer(m_ClipBindingConstant, "m_ClipBindingConstant");
    transfer.Transfer(m_Events, "m_Events", kMetaHidden);
    if constexpr (TransferFunction::IsReading())
        ClearRangeCache();
}

DEFINE_FIELD_TRANSFERS(AnimationClip, Motion, TransferFields)
