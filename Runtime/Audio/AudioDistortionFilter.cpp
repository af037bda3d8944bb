#include "Runtime/Audio/AudioDistortionFilter.h"

#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

TypeRecord AudioDistortionFilter::s_TypeRecord;

AudioDistortionFilter::AudioDistortionFilter(MemLabelIdentifier label, ObjectCreationMode mode)
    : AudioFilter(label, mode, 8)
{
}

void AudioDistortionFilter::ResetToDefaults()
{
    AudioFilter::ResetToDefaults();
    m_DistortionLevel = 0.5f;
}

void AudioDistortionFilter::RunUpdate()
{
    SetDSPParameter(0, m_DistortionLevel);
}

void AudioDistortionFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    m_DistortionLevel = ClampFilterValue(m_DistortionLevel, 0, 1);
}

template <class TransferFunction>
void AudioDistortionFilter::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_DistortionLevel, "m_DistortionLevel");
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(AudioDistortionFilter, AudioFilter, TransferFields)
