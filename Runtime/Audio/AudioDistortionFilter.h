#pragma once

#include "Runtime/Audio/AudioFilter.h"

// Distortion on the sound of its source or listener.
class AudioDistortionFilter : public AudioFilter
{
public:
    static TypeRecord s_TypeRecord;

    AudioDistortionFilter(MemLabelIdentifier label, ObjectCreationMode mode);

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

    float m_DistortionLevel = 0.5f;
protected:
    ~AudioDistortionFilter() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
};
