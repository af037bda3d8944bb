#pragma once

#include "Runtime/Audio/SampleClip.h"

// The audio asset: the description of a sound and the reference to its encoded data.
class AudioClip : public SampleClip
{
public:
    static TypeRecord s_TypeRecord;

    AudioClip(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

protected:
    ~AudioClip() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
};
