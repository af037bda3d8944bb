#include "Runtime/Audio/AudioLowPassFilter.h"

#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Serialization/AnimationCurveSerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

TypeRecord AudioLowPassFilter::s_TypeRecord;

namespace
{
constexpr int kClassVersion = 3;
// 5000 Hz of the 22000 Hz range.
constexpr float kDefaultLevel = 0.22727273f;
} // namespace

AudioLowPassFilter::AudioLowPassFilter(MemLabelIdentifier label, ObjectCreationMode mode)
    : AudioFilter(label, mode, 3)
{
    m_LowpassLevelCustomCurve.AddKey(MakeKeyframe(0, kDefaultLevel));
}

// Curves stored before version 3 were keyed by absolute distance; they are now keyed by the
// fraction of the source's maximum distance.
void AudioLowPassFilter::ActivateAfterLoad(std::int32_t awakeMode)
{
    AudioFilter::ActivateAfterLoad(awakeMode);
    if (!m_NeedsCurveNormalising)
        return;
    GameObject* gameObject = GetGameObject();
    const AudioSource* source = gameObject ? gameObject->QueryComponent<AudioSource>() : nullptr;
    if (source == nullptr || !(source->GetMaxDistance() > 0))
        return;
    m_LowpassLevelCustomCurve.ScaleTimes(1 / source->GetMaxDistance());
    m_NeedsCurveNormalising = false;
}

float AudioLowPassFilter::CutoffForLevel(float level)
{
    if (!(level >= 0))
        return 10;
    return (level < 1 ? level : 1) * 21990 + 10;
}

void AudioLowPassFilter::ResetToDefaults()
{
    AudioFilter::ResetToDefaults();
    m_LowpassResonanceQ = 1;
    m_NeedsCurveNormalising = false;
    m_LowpassLevelCustomCurve.EraseKeys(0, m_LowpassLevelCustomCurve.GetKeyCount());
    CheckConsistency();
}

void AudioLowPassFilter::RunUpdate()
{
    SetDSPParameter(1, m_LowpassResonanceQ);
}

void AudioLowPassFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    if (m_LowpassLevelCustomCurve.GetKeyCount() == 0)
        m_LowpassLevelCustomCurve.AddKey(MakeKeyframe(0, kDefaultLevel));
    m_LowpassResonanceQ = ClampFilterValue(m_LowpassResonanceQ, 1, 10);
}

template <class TransferFunction>
void AudioLowPassFilter::TransferFields(TransferFunction& transfer)
{
    transfer.SetClassVersion(kClassVersion);
    transfer.Transfer(m_LowpassResonanceQ, "m_LowpassResonanceQ");
    transfer.Transfer(m_LowpassLevelCustomCurve, "lowpassLevelCustomCurve");
    if constexpr (TransferFunction::IsSafeRead())
        if (transfer.VersionAtMost(2))
            m_NeedsCurveNormalising = true;
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(AudioLowPassFilter, AudioFilter, TransferFields)
