#include "Runtime/Audio/AudioHighPassFilter.h"

#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

TypeRecord AudioHighPassFilter::s_TypeRecord;

AudioHighPassFilter::AudioHighPassFilter(MemLabelIdentifier label, ObjectCreationMode mode)
    : AudioFilter(label, mode, 5)
{
}

void AudioHighPassFilter::ResetToDefaults()
{
    AudioFilter::ResetToDefaults();
    m_CutoffFrequency = 5000;
    m_HighpassResonanceQ = 1;
}

void AudioHighPassFilter::RunUpdate()
{
    SetDSPParameter(0, m_CutoffFrequency);
    SetDSPParameter(1, m_HighpassResonanceQ);
}

void AudioHighPassFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    m_CutoffFrequency = ClampFilterValue(m_CutoffFrequency, 10, 22000);
    m_HighpassResonanceQ = ClampFilterValue(m_HighpassResonanceQ, 1, 10);
}

template <class TransferFunction>
void AudioHighPassFilter::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
    transfer.Transfer(m_HighpassResonanceQ, "m_HighpassResonanceQ");
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(AudioHighPassFilter, AudioFilter, TransferFields)
