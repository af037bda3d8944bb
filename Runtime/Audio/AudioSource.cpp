#include "Runtime/Audio/AudioSource.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/mixer/AudioMixerGroup.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/AnimationCurveSerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <algorithm>
#include <cmath>

TypeRecord AudioSource::s_TypeRecord;

namespace
{
constexpr float kMinDistanceGap = 0.000001f;

// Keeps NaN out as well: a value that is not at least low becomes low.
float ClampValue(float value, float low, float high)
{
    return value >= low ? std::min(value, high) : low;
}

void SetSingleKey(AnimationCurve& curve, float value)
{
    const Keyframe key = MakeKeyframe(0, value);
    curve.AssignKeys(&key, &key + 1);
}

void SetSingleKeyValue(AnimationCurve& curve, float value)
{
    Keyframe key = curve.GetKey(0);
    key.value = value;
    curve.AssignKeys(&key, &key + 1);
}

void ClampSingleKey(AnimationCurve& curve, float low, float high)
{
    if (curve.GetKeyCount() == 1)
        SetSingleKeyValue(curve, ClampValue(curve.GetKey(0).value, low, high));
}

// Values of the oldest layout's rolloff when the stored data leaves them out.
constexpr float kLegacyRolloffFactor = 0.1f;
constexpr float kLegacyMinVolume = 0;
constexpr float kLegacyMaxVolume = 1;
} // namespace

AudioSource::AudioSource(MemLabelIdentifier label, ObjectCreationMode mode)
    : AudioBehaviour(label, mode), m_PlayingNode(this), m_ScheduledNode(this)
{
    SetSingleKey(m_PanLevelCustomCurve, 1);
    SetSingleKey(m_SpreadCustomCurve, 0);
    SetSingleKey(m_ReverbZoneMixCustomCurve, 1);
}

void AudioSource::ResetToDefaults()
{
    AudioBehaviour::ResetToDefaults();
    m_OutputAudioMixerGroup = PPtr<AudioMixerGroup>();
    m_AudioClip = PPtr<AudioClip>();
    m_PlayOnAwake = true;
    m_Volume = 1;
    m_Pitch = 1;
    m_Loop = m_Mute = m_Spatialize = m_SpatializePostEffects = false;
    m_Priority = 128;
    m_DopplerLevel = 1;
    m_MinDistance = 1;
    m_MaxDistance = 500;
    m_Pan2D = 0;
    m_RolloffMode = kRolloffLogarithmic;
    m_BypassEffects = m_BypassListenerEffects = m_BypassReverbZones = false;
    for (AnimationCurve* curve : {&m_RolloffCustomCurve, &m_PanLevelCustomCurve,
                                  &m_SpreadCustomCurve, &m_ReverbZoneMixCustomCurve})
        curve->EraseKeys(0, curve->GetKeyCount());
    CheckConsistency();
}

void AudioSource::CheckConsistency()
{
    AudioBehaviour::CheckConsistency();
    m_Volume = ClampValue(m_Volume, 0, 1);
    m_Priority = std::clamp(m_Priority, 0, 256);
    m_Pitch = ClampValue(m_Pitch, -3, 3);
    m_DopplerLevel = ClampValue(m_DopplerLevel, 0, 5);
    m_MinDistance = ClampValue(m_MinDistance, 0, INFINITY);
    m_MaxDistance = ClampValue(m_MaxDistance, m_MinDistance + kMinDistanceGap, INFINITY);

    if (m_RolloffCustomCurve.GetKeyCount() == 0)
    {
        const Keyframe keys[] = {MakeKeyframe(0, 1), MakeKeyframe(1, 0)};
        m_RolloffCustomCurve.AssignKeys(keys, keys + 2);
    }
    ClampSingleKey(m_RolloffCustomCurve, 0, 1);
    for (AnimationCurve* curve : {&m_PanLevelCustomCurve, &m_SpreadCustomCurve})
    {
        if (curve->GetKeyCount() == 0)
            SetSingleKey(*curve, 0);
        ClampSingleKey(*curve, 0, 1);
    }
    if (m_ReverbZoneMixCustomCurve.GetKeyCount() == 0)
        SetSingleKey(m_ReverbZoneMixCustomCurve, 1);
    ClampSingleKey(m_ReverbZoneMixCustomCurve, 0, 1.1f);

    if (m_NeedsUpgrade)
        UpgradeLegacy2DSettings();
}

// Sources stored before clips carried their own 3D flag were 3D only through their clip: a
// source of a 2D clip becomes fully 2D and sends nothing to reverb zones.
void AudioSource::UpgradeLegacy2DSettings()
{
    if (m_AudioClip.IsNull() || m_PanLevelCustomCurve.GetKeyCount() != 1)
        return;
    const AudioClip* clip = m_AudioClip;
    if (clip == nullptr || clip->m_Legacy3D)
        return;
    SetSingleKeyValue(m_PanLevelCustomCurve, 0);
    if (m_ReverbZoneMixCustomCurve.GetKeyCount() == 1)
        SetSingleKeyValue(m_ReverbZoneMixCustomCurve, 0);
}


float AudioSource::ComputeRolloff(float distance) const
{
    const AudioManager* manager = GetAudioManagerPointer();
    return ComputeRolloffWithScale(distance, manager ? manager->GetRolloffScale() : 1.0f);
}

std::int32_t AudioSource::ReverbRoomLevelForMix(float mix)
{
    if (mix > 1.1f)
        return 1000;
    if (mix > 1)
        return static_cast<std::int32_t>((mix - 1) * 10000);
    if (mix > 0)
    {
        // 2000 log10(mix) through the natural logarithm, which costs half of log10.
        constexpr float kRoomLevelPerNaturalLog = 868.58896f; // 2000 / ln 10
        return static_cast<std::int32_t>(kRoomLevelPerNaturalLog * std::log(mix));
    }
    return -10000;
}

void AudioSource::BuildLegacyRolloffCurve(float rolloffFactor, float minVolume, float maxVolume)
{
    auto gain = [&](float distance) {
        const float denominator = (distance - 1) * rolloffFactor + 1;
        const float attenuation = denominator > 0 ? 1 / denominator : 1;
        return std::max(std::min(m_Volume * attenuation, maxVolume), minVolume);
    };
    m_RolloffCustomCurve.EraseKeys(0, m_RolloffCustomCurve.GetKeyCount());
    m_RolloffCustomCurve.AddKey(MakeKeyframe(0, gain(0)));
    // Doubling from 0.1 reaches any finite distance in fewer than 140 steps.
    for (float d = 0.1f; d < m_MaxDistance; d *= 2)
    {
        const float step = d / 10;
        const float value = gain(d);
        m_RolloffCustomCurve.AddKey(
            Keyframe{d, value, (value - gain(d - step)) / step, (gain(d + step) - value) / step});
    }
    m_RolloffCustomCurve.AddKey(MakeKeyframe(m_MaxDistance, gain(m_MaxDistance)));
}

// Curves of version 2 were keyed by absolute distance; they are now keyed by the fraction of
// the maximum distance.
void AudioSource::ScaleOldDistanceCurves()
{
    if (!(m_MaxDistance > 0))
        return;
    const float factor = 1 / m_MaxDistance;
    m_RolloffCustomCurve.ScaleTimes(factor);
    m_PanLevelCustomCurve.ScaleTimes(factor);
    m_SpreadCustomCurve.ScaleTimes(factor);
}

template <class TransferFunction>
bool AudioSource::TransferOldestLayout(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsSafeRead())
    {
        if (!transfer.IsCurrentVersion())
            m_NeedsUpgrade = true;
        if (transfer.VersionEquals(1))
        {
            float minVolume = kLegacyMinVolume;
            float maxVolume = kLegacyMaxVolume;
            float rolloffFactor = kLegacyRolloffFactor;
            transfer.Transfer(m_AudioClip, "m_audioClip");
            transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
            transfer.Transfer(m_Volume, "m_Volume");
            transfer.Transfer(m_Pitch, "m_Pitch");
            transfer.Transfer(minVolume, "m_MinVolume");
            transfer.Transfer(maxVolume, "m_MaxVolume");
            transfer.Transfer(rolloffFactor, "m_RolloffFactor");
            transfer.Transfer(m_Loop, "Loop");
            BuildLegacyRolloffCurve(rolloffFactor, minVolume, maxVolume);
            m_RolloffMode = kRolloffCustom;
            return true;
        }
    }
    (void)transfer;
    return false;
}

template <class TransferFunction>
void AudioSource::TransferFields(TransferFunction& transfer)
{
    transfer.SetClassVersion(kClassVersion);
    if (TransferOldestLayout(transfer))
        return;
    transfer.Transfer(m_OutputAudioMixerGroup, "OutputAudioMixerGroup");
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Transfer(m_Spatialize, "Spatialize");
    transfer.Transfer(m_SpatializePostEffects, "SpatializePostEffects");
    transfer.Align();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_Pan2D, "Pan2D");
    transfer.Transfer(m_RolloffMode, "rolloffMode");
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Transfer(m_BypassListenerEffects, "BypassListenerEffects");
    transfer.Transfer(m_BypassReverbZones, "BypassReverbZones");
    transfer.Align();
    if constexpr (!TransferFunction::IsReferenceRemap())
    {
        transfer.Transfer(m_RolloffCustomCurve, "rolloffCustomCurve");
        transfer.Transfer(m_PanLevelCustomCurve, "panLevelCustomCurve");
        transfer.Transfer(m_SpreadCustomCurve, "spreadCustomCurve");
        transfer.Transfer(m_ReverbZoneMixCustomCurve, "reverbZoneMixCustomCurve");
    }
    if constexpr (TransferFunction::IsSafeRead())
        if (transfer.VersionEquals(2))
            ScaleOldDistanceCurves();
}

DEFINE_FIELD_TRANSFERS(AudioSource, AudioBehaviour, TransferFields)
