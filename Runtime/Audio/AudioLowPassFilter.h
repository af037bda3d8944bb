#pragma once

#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Core/Math/Curves/AnimationCurve.h"

// Low-pass filter whose cutoff follows a level curve over the distance to the listener.
class AudioLowPassFilter : public AudioFilter
{
public:
    static TypeRecord s_TypeRecord;

    AudioLowPassFilter(MemLabelIdentifier label, ObjectCreationMode mode);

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

    void ActivateAfterLoad(std::int32_t awakeMode) override;

    // The cutoff in Hz for a level curve value: 10 Hz below 0, 10 to 22000 Hz for 0..1.
    static float CutoffForLevel(float level);
    // Sets the DSP's cutoff (the source or listener drives it; the stored curve is unchanged).
    void ApplyCutoff(float hertz) { SetDSPParameter(0, hertz); }

    AnimationCurve m_LowpassLevelCustomCurve;
    float m_LowpassResonanceQ = 1;
    bool m_NeedsCurveNormalising = false;
protected:
    ~AudioLowPassFilter() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
};
