#include "Runtime/Audio/AudioChorusFilter.h"

#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

TypeRecord AudioChorusFilter::s_TypeRecord;

AudioChorusFilter::AudioChorusFilter(MemLabelIdentifier label, ObjectCreationMode mode)
    : AudioFilter(label, mode, 12)
{
}

void AudioChorusFilter::ResetToDefaults()
{
    AudioFilter::ResetToDefaults();
    m_DryMix = m_WetMix1 = m_WetMix2 = m_WetMix3 = 0.5f;
    m_Delay = 40;
    m_Rate = 0.8f;
    m_Depth = 0.03f;
}

void AudioChorusFilter::RunUpdate()
{
    SetDSPParameter(0, m_DryMix);
    SetDSPParameter(1, m_WetMix1);
    SetDSPParameter(2, m_WetMix2);
    SetDSPParameter(3, m_WetMix3);
    SetDSPParameter(4, m_Delay);
    SetDSPParameter(5, m_Rate);
    SetDSPParameter(6, m_Depth);
}

void AudioChorusFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    m_DryMix = ClampFilterValue(m_DryMix, 0, 1);
    m_WetMix1 = ClampFilterValue(m_WetMix1, 0, 1);
    m_WetMix2 = ClampFilterValue(m_WetMix2, 0, 1);
    m_WetMix3 = ClampFilterValue(m_WetMix3, 0, 1);
    m_Delay = ClampFilterValue(m_Delay, 0.1f, 100);
    m_Rate = ClampFilterValue(m_Rate, 0, 20);
    m_Depth = ClampFilterValue(m_Depth, 0, 1);
}

template <class TransferFunction>
void AudioChorusFilter::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_DryMix, "m_DryMix");
    transfer.Transfer(m_WetMix1, "m_WetMix1");
    transfer.Transfer(m_WetMix2, "m_WetMix2");
    transfer.Transfer(m_WetMix3, "m_WetMix3");
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_Rate, "m_Rate");
    transfer.Transfer(m_Depth, "m_Depth");
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(AudioChorusFilter, AudioFilter, TransferFields)
