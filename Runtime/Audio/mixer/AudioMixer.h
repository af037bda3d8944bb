#pragma once

#include "Platform/SoundKit/SoundKitFwd.h"
#include "Runtime/Animation/KinetraAllocator.h"
#include "Runtime/Audio/AudioRegistry.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"

#include <memory>
#include <vector>

class AudioMixerGroup;
class AudioMixerSnapshot;
struct AudioMixerConstant;
struct AudioMixerConstantDescription;
struct AudioMixerMemory;
struct GUID;

// The mixer asset: references to its master group and snapshots, the compiled constant that
// describes its graph, and the runtime made from that constant on first need.
class AudioMixer : public NamedObject
{
public:
    static TypeRecord s_TypeRecord;

    AudioMixer(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ReleaseBeforeDestroy() override;
    // Joins the manager's mixer registry.
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    bool EnsureRuntime();
    // The kit channel group of the group with that GUID (its mute group when muted); null
    // without a runtime or for an unknown GUID.
    Velta::SoundKit::ChannelGroup* GetGroupChannelGroup(const GUID& groupID);
    // Connects the master group to the output group's channel group, or to the manager's
    // FX_IgnoreVol group.
    void RouteOutput();
    bool SetFloat(const char* name, float value);
    bool ClearFloat(const char* name);
    int GetSnapshotIndex(const AudioMixerSnapshot* snapshot) const;
    int GetStartSnapshotIndex() const;
    void TransitionToSnapshot(const AudioMixerSnapshot* snapshot, float time = 0);
    void ResetToStartSnapshot();
    void ClearOverrides();
    void Update(float deltaTime);
    void ApplyMuteSolo();
    void ReleaseRuntime();

    // 10^(threshold / 10) through the fast base-2 power when suspension is on, else 0.
    float GetSuspendLevel() const;

    // Builds the constant of a description that passes AudioMixerConstant::Validate in the
    // mixer's blob allocator; false (and no constant) when it cannot be held.
    bool SetConstant(const AudioMixerConstantDescription& description);
    void DropConstant();
    const AudioMixerConstant* GetConstant() const { return m_Constant; }
    const AudioMixerMemory* GetRuntime() const { return m_Runtime; }

    PPtr<AudioMixerGroup> m_MasterGroup;
    std::vector<PPtr<AudioMixerSnapshot>> m_Snapshots;
    PPtr<AudioMixerSnapshot> m_StartSnapshot;
    PPtr<AudioMixerGroup> m_OutputGroup;
    float m_SuspendThreshold = -80;
    bool m_EnableSuspend = true;
    std::int32_t m_UpdateMode = 0;
    AudioRegistryNode<AudioMixer> m_RegistryNode;

protected:
    ~AudioMixer() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    template <class TransferFunction>
    void TransferConstant(TransferFunction& transfer);
    bool RequireRuntime() const;

    // Holds every part of the constant's blob.
    kinetra::memory::KinetraAllocator m_BlobAllocator;
    AudioMixerConstant* m_Constant = nullptr;
    AudioMixerMemory* m_Runtime = nullptr;
};
