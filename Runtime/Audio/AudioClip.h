#pragma once

#include "Platform/SoundKit/SoundKitFwd.h"
#include "Platform/SoundKit/SoundKitResult.h"
#include "Runtime/Audio/AudioRegistry.h"
#include "Runtime/Audio/SampleClip.h"

// The audio asset: the description of a sound and the reference to its encoded data.
class AudioClip : public SampleClip
{
public:
    static TypeRecord s_TypeRecord;

    AudioClip(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ReleaseBeforeDestroy() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    // Opens the kit sound of the encoded data in "m_Resource"; nothing without a path. A
    // failure is logged with the clip's instance id and leaves the clip without a sound.
    bool LoadSound();
    void ReleaseSound();
    // The sound that plays: the kit sound itself, or its sub-sound "m_SubsoundIndex".
    Velta::SoundKit::Sound* GetKitSound() const { return m_PlayableSound; }
    // A channel of the clip's sound, loaded first when needed; null without a sound.
    Velta::SoundKit::Channel* CreateChannel(bool paused);

    // Membership in the manager's list of clips whose sounds the kit holds: the kit's shutdown
    // releases them first.
    AudioRegistryNode<AudioClip> m_LoadedNode;

protected:
    ~AudioClip() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    Velta::SoundKit::Result SelectSubSound();

    Velta::SoundKit::Sound* m_KitSound = nullptr;
    Velta::SoundKit::Sound* m_PlayableSound = nullptr;
};
