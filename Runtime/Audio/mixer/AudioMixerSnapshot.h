#pragma once

#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Storage/Files/GUID.h"

class AudioMixer;

// A named state of a mixer's parameters that the mixer can transition to.
class AudioMixerSnapshot : public NamedObject
{
public:
    static TypeRecord s_TypeRecord;

    AudioMixerSnapshot(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    // A snapshot made from code gets a fresh identity; a loaded one keeps its stored one.
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    PPtr<AudioMixer> m_AudioMixer;
    GUID m_SnapshotID;

protected:
    ~AudioMixerSnapshot() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
};
