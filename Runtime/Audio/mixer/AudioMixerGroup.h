#pragma once

#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Storage/Files/GUID.h"

#include <vector>

class AudioMixer;

// One group of a mixer, as the objects that route into it see it: its mixer, its children and
// the identity by which the mixer's constant knows it.
class AudioMixerGroup : public NamedObject
{
public:
    static TypeRecord s_TypeRecord;

    AudioMixerGroup(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    // A group made from code gets a fresh identity; a loaded one keeps its stored one.
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    std::vector<PPtr<AudioMixerGroup>> m_Children;
    PPtr<AudioMixer> m_AudioMixer;
    GUID m_GroupID;

protected:
    ~AudioMixerGroup() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
};
