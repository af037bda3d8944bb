#pragma once

#include "Runtime/Audio/AudioFilter.h"

// Chorus on the sound of its source or listener.
class AudioChorusFilter : public AudioFilter
{
public:
    static TypeRecord s_TypeRecord;

    AudioChorusFilter(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void CheckConsistency() override;
    void ResetToDefaults() override;
    // Pushes the parameters to the DSP.
    void RunUpdate() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    float m_DryMix = 0.5f;
    float m_WetMix1 = 0.5f;
    float m_WetMix2 = 0.5f;
    float m_WetMix3 = 0.5f;
    float m_Delay = 40;
    float m_Rate = 0.8f;
    float m_Depth = 0.03f;
protected:
    ~AudioChorusFilter() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
};
