#include "Runtime/Audio/AudioEchoFilter.h"

#include <algorithm>

#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

TypeRecord AudioEchoFilter::s_TypeRecord;

AudioEchoFilter::AudioEchoFilter(MemLabelIdentifier label, ObjectCreationMode mode)
    : AudioFilter(label, mode, 6)
{
}

void AudioEchoFilter::ResetToDefaults()
{
    AudioFilter::ResetToDefaults();
    m_Delay = 500;
    m_DecayRatio = 0.5f;
    m_DryMix = m_WetMix = 1;
}

void AudioEchoFilter::RunUpdate()
{
    SetDSPParameter(0, static_cast<float>(m_Delay));
    SetDSPParameter(1, m_DecayRatio);
    SetDSPParameter(3, m_DryMix);
    SetDSPParameter(4, m_WetMix);
}

void AudioEchoFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    // The delay is compared as a signed value: a wrapped negative delay becomes the minimum.
    m_Delay = static_cast<std::uint32_t>(std::clamp(static_cast<std::int32_t>(m_Delay), 10, 5000));
    m_DecayRatio = ClampFilterValue(m_DecayRatio, 0, 1);
    m_DryMix = ClampFilterValue(m_DryMix, 0, 1);
    m_WetMix = ClampFilterValue(m_WetMix, 0, 1);
}

template <class TransferFunction>
void AudioEchoFilter::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_DecayRatio, "m_DecayRatio");
    transfer.Transfer(m_WetMix, "m_WetMix");
    transfer.Transfer(m_DryMix, "m_DryMix");
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(AudioEchoFilter, AudioFilter, TransferFields)
