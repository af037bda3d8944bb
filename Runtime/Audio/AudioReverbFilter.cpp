#include "Runtime/Audio/AudioReverbFilter.h"

#include "Runtime/Audio/AudioReverbPresets.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

TypeRecord AudioReverbFilter::s_TypeRecord;

using Velta::SoundKit::ReverbProperties;

AudioReverbFilter::AudioReverbFilter(MemLabelIdentifier label, ObjectCreationMode mode)
    : AudioFilter(label, mode, Velta::SoundKit::kDSPTypeSFXReverb)
{
}

void AudioReverbFilter::ApplyPreset()
{
    if (!IsBuiltInReverbPreset(m_ReverbPreset))
        return;
    const ReverbProperties& preset = ReverbPresetProperties(m_ReverbPreset);
    m_Room = static_cast<float>(preset.Room);
    m_RoomHF = static_cast<float>(preset.RoomHF);
    m_RoomLF = static_cast<float>(preset.RoomLF);
    m_DecayTime = preset.DecayTime;
    m_DecayHFRatio = preset.DecayHFRatio;
    m_ReflectionsLevel = static_cast<float>(preset.Reflections);
    m_ReverbLevel = static_cast<float>(preset.Reverb);
    m_ReverbDelay = preset.ReverbDelay;
    m_Diffusion = preset.Diffusion;
    m_Density = preset.Density;
    m_HFReference = preset.HFReference;
    m_LFReference = preset.LFReference;
}

void AudioReverbFilter::RunUpdate()
{
    ApplyPreset();
    if (GetDSP() == nullptr)
        return;
    const float parameters[Velta::SoundKit::kReverbParameterCount] = {
        m_DryLevel,        m_Room,        m_RoomHF,    m_DecayTime,   m_DecayHFRatio,
        m_ReflectionsLevel, m_ReflectionsDelay, m_ReverbLevel, m_ReverbDelay, m_Diffusion,
        m_Density,         m_HFReference, m_RoomLF,    m_LFReference};
    for (int index = 0; index < Velta::SoundKit::kReverbParameterCount; ++index)
        SetDSPParameter(index, parameters[index]);
}

void AudioReverbFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    m_DryLevel = ClampFilterValue(m_DryLevel, -10000, 0);
    m_Room = ClampFilterValue(m_Room, -10000, 0);
    m_RoomHF = ClampFilterValue(m_RoomHF, -10000, 0);
    m_DecayTime = ClampFilterValue(m_DecayTime, 0.1f, 20);
    m_DecayHFRatio = ClampFilterValue(m_DecayHFRatio, 0.1f, 2);
    m_ReflectionsLevel = ClampFilterValue(m_ReflectionsLevel, -10000, 1000);
    m_ReverbLevel = ClampFilterValue(m_ReverbLevel, -10000, 2000);
    m_ReverbDelay = ClampFilterValue(m_ReverbDelay, 0, 0.1f);
    m_Diffusion = ClampFilterValue(m_Diffusion, 0, 100);
    m_Density = ClampFilterValue(m_Density, 0, 100);
    m_HFReference = ClampFilterValue(m_HFReference, 20, 20000);
    m_RoomLF = ClampFilterValue(m_RoomLF, -10000, 0);
    m_LFReference = ClampFilterValue(m_LFReference, 20, 10000);
}

void AudioReverbFilter::ResetToDefaults()
{
    AudioFilter::ResetToDefaults();
    m_DryLevel = 0;
    m_Room = 0;
    m_RoomHF = 0;
    m_DecayTime = 1.0f;
    m_DecayHFRatio = 0.5f;
    m_ReflectionsLevel = -10000;
    m_ReflectionsDelay = 0;
    m_ReverbLevel = 0;
    m_ReverbDelay = 0.04f;
    m_Diffusion = 100;
    m_Density = 100;
    m_HFReference = 5000;
    m_RoomLF = 0;
    m_LFReference = 250;
    m_ReverbPreset = 27;
}

template <class TransferFunction>
void AudioReverbFilter::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_DryLevel, "m_DryLevel");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_ReflectionsLevel, "m_ReflectionsLevel");
    transfer.Transfer(m_ReverbLevel, "m_ReverbLevel");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
    transfer.Transfer(m_LFReference, "m_LFReference");
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(AudioReverbFilter, AudioFilter, TransferFields)
