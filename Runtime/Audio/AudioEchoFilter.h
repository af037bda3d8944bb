#pragma once

#include "Runtime/Audio/AudioFilter.h"

// Echo on the sound of its source or listener.
class AudioEchoFilter : public AudioFilter
{
public:
    static TypeRecord s_TypeRecord;

    AudioEchoFilter(MemLabelIdentifier label, ObjectCreationMode mode);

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

    std::uint32_t m_Delay = 500;
    float m_DecayRatio = 0.5f;
    float m_DryMix = 1;
    float m_WetMix = 1;
protected:
    ~AudioEchoFilter() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
};
