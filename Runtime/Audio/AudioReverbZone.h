#pragma once

#include "Platform/SoundKit/SoundKitFwd.h"
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioRegistry.h"

#include <cstdint>

namespace Velta::SoundKit
{
struct ReverbProperties;
}

// A place of reverb: one kit 3D reverb at the game object's position, heard in full within
// the minimum distance and fading out at the maximum. Its settings come from a preset or,
// with the user preset, from its own fields; sources send into it by their reverb zone mix.
class AudioReverbZone : public AudioBehaviour
{
public:
    static TypeRecord s_TypeRecord;

    AudioReverbZone(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void ReleaseBeforeDestroy() override;
    // Sends the zone's position and distances; the other settings reach the kit only when
    // the zone wakes or joins the manager.
    void RunUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    // The kit properties the zone stands for: the preset's row, or the user template with
    // the zone's own fields.
    Velta::SoundKit::ReverbProperties GetProperties() const;
    // Copies a built-in preset's values into the fields; the user preset leaves them.
    void PullPreset();
    // Makes the kit reverb when missing and hands it the zone's settings (nothing while audio
    // is off).
    void SetupReverb();
    void ReleaseReverb();
    Velta::SoundKit::Reverb3D* GetKitReverb() const { return m_KitReverb; }

    AudioRegistryNode<AudioReverbZone> m_RegistryNode;

    float m_MinDistance = 10;
    float m_MaxDistance = 15;
    std::int32_t m_ReverbPreset = 1;
    std::int32_t m_Room = 0;
    std::int32_t m_RoomHF = 0;
    std::int32_t m_RoomLF = 0;
    float m_DecayTime = 0;
    float m_DecayHFRatio = 0;
    std::int32_t m_Reflections = 0;
    float m_ReflectionsDelay = 0;
    std::int32_t m_Reverb = 0;
    float m_ReverbDelay = 0;
    float m_HFReference = 0;
    float m_LFReference = 0;
    float m_Diffusion = 0;
    float m_Density = 0;

protected:
    ~AudioReverbZone() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    // Position and distances, then the properties, to an existing kit reverb.
    void Apply();
    void Send3DAttributes();

    Velta::SoundKit::Reverb3D* m_KitReverb = nullptr;
};
