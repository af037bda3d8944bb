#pragma once

#include "Runtime/Audio/AudioFilter.h"

#include <cstdint>

// A reverb in the filter chain of the source or listener on the same game object: the kit's
// SFX reverb DSP, set from a preset or (with the user preset) from the component's fields.
class AudioReverbFilter : public AudioFilter
{
public:
    static TypeRecord s_TypeRecord;

    AudioReverbFilter(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void CheckConsistency() override;
    void ResetToDefaults() override;
    // Applies the preset, then pushes the 14 parameters to the DSP.
    void RunUpdate() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    // A built-in preset overwrites the fields it sets; dry level and reflections delay keep
    // theirs, and the user preset keeps all of them.
    void ApplyPreset();

    float m_DryLevel = 0;
    float m_Room = 0;
    float m_RoomHF = 0;
    float m_DecayTime = 1.0f;
    float m_DecayHFRatio = 0.5f;
    float m_ReflectionsLevel = -10000;
    float m_ReflectionsDelay = 0;
    float m_ReverbLevel = 0;
    float m_ReverbDelay = 0.04f;
    float m_Diffusion = 100;
    float m_Density = 100;
    float m_HFReference = 5000;
    float m_RoomLF = 0;
    float m_LFReference = 250;
    std::int32_t m_ReverbPreset = 27;

protected:
    ~AudioReverbFilter() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
};
