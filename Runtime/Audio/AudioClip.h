#pragma once

#include "Platform/SoundKit/SoundKitFwd.h"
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

    // The kit creation mode of the clip's settings, and the sound manager's flags for it.
    std::uint32_t GetMode() const;
    std::uint32_t GetInstanceFlags() const;

    // Takes the sound of the encoded data in "m_Resource" from the sound manager; nothing
    // without a path. A failure is logged and leaves the clip without a sound.
    bool LoadSound();
    void ReleaseSound();
    // Gives the clip's audio data back to the sound manager; it loads again on the next play.
    bool UnloadAudioData();
    // The kit sound that plays (the container's sub-sound "m_SubsoundIndex"); null unloaded.
    Velta::SoundKit::Sound* GetKitSound() const;
    // A playback of the clip's sound, loaded first when needed; empty without a sound.
    SoundChannel CreateChannel(bool paused);

    // Membership in the manager's list of clips whose sounds the kit holds: the kit's shutdown
    // releases them first.
    AudioRegistryNode<AudioClip> m_LoadedNode;

protected:
    ~AudioClip() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

};
