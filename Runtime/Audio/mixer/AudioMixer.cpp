#include "Runtime/Audio/mixer/AudioMixer.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/Audio/mixer/AudioMixerEvaluation.h"
#include "Runtime/Audio/mixer/AudioMixerGroup.h"
#include "Runtime/Audio/mixer/AudioMixerMemory.h"
#include "Runtime/Audio/mixer/AudioMixerRuntime.h"
#include "Platform/SoundKit/ChannelGroup.h"
#include "Runtime/Audio/mixer/AudioMixerSnapshot.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

TypeRecord AudioMixer::s_TypeRecord;

AudioMixer::AudioMixer(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_RegistryNode(this), m_BlobAllocator(kMemAudio)
{
}

void AudioMixer::ActivateAfterLoad(std::int32_t awakeMode)
{
    NamedObject::ActivateAfterLoad(awakeMode);
    if (AudioManager* manager = GetAudioManagerPointer())
        manager->AddMixer(*this);
}

AudioMixer::~AudioMixer()
{
    delete m_Runtime;
    ReleaseAudioMixerConstant(m_Constant, m_BlobAllocator);
}

void AudioMixer::ReleaseBeforeDestroy()
{
    ReleaseRuntime();
    m_RegistryNode.Unlink();
    NamedObject::ReleaseBeforeDestroy();
}

void AudioMixer::CheckConsistency()
{
    NamedObject::CheckConsistency();
    if (m_StartSnapshot.Get() == nullptr && !m_Snapshots.empty())
        m_StartSnapshot = m_Snapshots[0];
}

void AudioMixer::ResetToDefaults()
{
    NamedObject::ResetToDefaults();
    m_SuspendThreshold = -80;
    m_EnableSuspend = true;
}

bool AudioMixer::SetConstant(const AudioMixerConstantDescription& description)
{
    DropConstant();
    m_Constant = BuildAudioMixerConstant(description, m_BlobAllocator);
    return m_Constant != nullptr;
}

void AudioMixer::DropConstant()
{
    ReleaseRuntime();
    ReleaseAudioMixerConstant(m_Constant, m_BlobAllocator);
    m_Constant = nullptr;
}

bool AudioMixer::EnsureRuntime()
{
    if (IsAudioDisabledForProcess())
        return false;
    if (m_Runtime)
        return true;
    // Constants only come from loading: there is nothing to build one from.
    if (!m_Constant)
        return false;
    AudioManager* manager = GetAudioManagerPointer();
    if (manager->GetKitSystem() != nullptr)
    {
        m_Runtime = CreateAudioMixerMemory(*m_Constant, *manager->GetKitSystem(),
                                           GetStartSnapshotIndex(), m_EnableSuspend);
    }
    else
    {
        // Without a running kit the values are still evaluated; the graph comes with the kit.
        m_Runtime = new AudioMixerMemory();
        InitializeMixerValues(*m_Constant, *m_Runtime, GetStartSnapshotIndex());
        EvaluateMixerValues(*m_Constant, *m_Runtime, 0);
        CommitMixerValues(*m_Runtime);
    }
    ApplyMuteSolo();
    RouteOutput();
    return true;
}

Velta::SoundKit::ChannelGroup* AudioMixer::GetGroupChannelGroup(const GUID& groupID)
{
    if (IsAudioDisabledForProcess() || !RequireRuntime())
        return nullptr;
    return ::GetGroupChannelGroup(*m_Constant, *m_Runtime, groupID);
}

void AudioMixer::RouteOutput()
{
    AudioManager* manager = GetAudioManagerPointer();
    if (IsAudioDisabledForProcess() || !RequireRuntime() || manager->GetKitSystem() == nullptr)
        return;
    Velta::SoundKit::ChannelGroup* target = manager->GetChannelGroup_FX_IgnoreVolume();
    if (const AudioMixerGroup* output = m_OutputGroup)
    {
        AudioMixer* outputMixer = output->m_AudioMixer;
        Velta::SoundKit::ChannelGroup* group =
            outputMixer && outputMixer != this && outputMixer->EnsureRuntime()
                ? outputMixer->GetGroupChannelGroup(output->m_GroupID)
                : nullptr;
        if (group)
            target = group;
        else
            ErrorString(FormatString("Invalid AudioMixerGroup output for mixer: %s, routing "
                                     "directly to device output.",
                                     GetName()));
    }
    if (target)
        ConnectMixerOutput(*m_Runtime, *target);
}

bool AudioMixer::RequireRuntime() const
{
    if (m_Runtime)
        return true;
    ErrorString("Mixer is not initialized");
    return false;
}

bool AudioMixer::SetFloat(const char* name, float value)
{
    if (IsAudioDisabledForProcess())
        return false;
    if (!EnsureRuntime())
    {
        ErrorString("Mixer is not initialized");
        return false;
    }
    const int index = FindExposedParameter(*m_Constant, name);
    if (index == -1)
    {
        VELTA_LOG_ENTRY(FormatString("Exposed name does not exist: %s", name), kLogFlagWarning,
                        GetInstanceID());
        return false;
    }
    SetExposedParameter(*m_Runtime, index, value);
    return true;
}

bool AudioMixer::ClearFloat(const char* name)
{
    if (IsAudioDisabledForProcess())
        return false;
    if (!EnsureRuntime())
    {
        ErrorString("Mixer is not initialized");
        return false;
    }
    const int index = FindExposedParameter(*m_Constant, name);
    if (index == -1)
    {
        VELTA_LOG_ENTRY(FormatString("Exposed name does not exist: %s", name), kLogFlagWarning,
                        GetInstanceID());
        return false;
    }
    ClearExposedParameter(*m_Runtime, index);
    return true;
}

int AudioMixer::GetSnapshotIndex(const AudioMixerSnapshot* snapshot) const
{
    if (IsAudioDisabledForProcess() || !m_Constant)
        return 0;
    const char* name = snapshot ? snapshot->GetName() : "";
    const int index = FindSnapshotByName(*m_Constant, name);
    if (index == -1)
    {
        ErrorString(FormatString("Snapshot name does not exist: %s", name));
        return 0;
    }
    return index;
}

int AudioMixer::GetStartSnapshotIndex() const
{
    return GetSnapshotIndex(m_StartSnapshot);
}

void AudioMixer::TransitionToSnapshot(const AudioMixerSnapshot* snapshot, float time)
{
    if (IsAudioDisabledForProcess() || !RequireRuntime())
        return;
    ::TransitionToSnapshot(*m_Runtime, GetSnapshotIndex(snapshot), time);
}

void AudioMixer::ResetToStartSnapshot()
{
    if (IsAudioDisabledForProcess())
        return;
    if (m_Runtime)
        ClearAllExposedParameters(*m_Constant, *m_Runtime);
    TransitionToSnapshot(m_StartSnapshot);
}

void AudioMixer::ClearOverrides()
{
    if (!IsAudioDisabledForProcess() && m_Runtime)
        ClearAllExposedParameters(*m_Constant, *m_Runtime);
}

float AudioMixer::GetSuspendLevel() const
{
    return m_EnableSuspend ? FastExp2(3.322996f * (m_SuspendThreshold * 0.1f)) : 0.0f;
}

void AudioMixer::Update(float deltaTime)
{
    if (IsAudioDisabledForProcess() || !RequireRuntime())
        return;
    UpdateAudioMixer(*m_Constant, *m_Runtime, deltaTime, GetSuspendLevel());
}

// With any group soloed, a group is silenced unless it or an ancestor is soloed; otherwise a
// group is silenced when it or an ancestor is muted.
void AudioMixer::ApplyMuteSolo()
{
    if (IsAudioDisabledForProcess() || !m_Runtime)
        return;
    const MixerBlobArray<GroupConstant>& groups = m_Constant->groups;
    bool anySolo = false;
    for (const GroupConstant& group : groups)
        anySolo = anySolo || group.solo;
    for (std::size_t i = 0; i < groups.size(); ++i)
    {
        bool flagged = false;
        // The constant passed validation: every parent chain ends at the master.
        for (std::int32_t g = static_cast<std::int32_t>(i); g != -1 && !flagged;
             g = groups[static_cast<std::size_t>(g)].parentConstantIndex)
            flagged = anySolo ? groups[static_cast<std::size_t>(g)].solo
                              : groups[static_cast<std::size_t>(g)].mute;
        SetGroupMuted(*m_Constant, *m_Runtime, static_cast<int>(i), anySolo ? !flagged : flagged);
    }
}

void AudioMixer::ReleaseRuntime()
{
    if (m_Runtime == nullptr)
        return;
    AudioManager* manager = GetAudioManagerPointer();
    if (manager && manager->GetKitSystem() && !m_Runtime->m_GroupChannelGroups.empty())
        DestroyAudioMixerMemory(m_Runtime, *manager->GetKitSystem());
    else
        delete m_Runtime;
    m_Runtime = nullptr;
}

template <class TransferFunction>
void AudioMixer::TransferConstant(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReferenceRemap())
        return;
    else if constexpr (TransferFunction::IsReading())
    {
        AudioMixerConstant* constant = NewAudioMixerConstant(m_BlobAllocator);
        if (constant == nullptr)
            return;
        void* previous = transfer.GetUserData();
        transfer.SetUserData(static_cast<kinetra::memory::Allocator*>(&m_BlobAllocator));
        transfer.Transfer(*constant, "m_MixerConstant");
        transfer.SetUserData(previous);
        if constexpr (TransferFunction::IsSafeRead())
            if (!transfer.DidReadLastProperty())
            {
                ReleaseAudioMixerConstant(constant, m_BlobAllocator);
                return;
            }
        const basic_string problem = constant->Validate();
        DropConstant();
        if (problem.empty())
        {
            m_Constant = constant;
            return;
        }
        ErrorStringObject(FormatString("The mixer constant of the audio mixer \"%s\" is "
                                       "invalid and was dropped: %s",
                                       GetName(), problem.c_str()),
                          GetInstanceID());
        ReleaseAudioMixerConstant(constant, m_BlobAllocator);
    }
    else
    {
        // Writing a constant that was never loaded writes an empty one; the writer allocates
        // nothing for empty arrays.
        AudioMixerConstant empty;
        transfer.Transfer(m_Constant ? *m_Constant : empty, "m_MixerConstant");
    }
}

template <class TransferFunction>
void AudioMixer::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_OutputGroup, "m_OutputGroup");
    transfer.Transfer(m_MasterGroup, "m_MasterGroup");
    transfer.Transfer(m_Snapshots, "m_Snapshots");
    transfer.Transfer(m_StartSnapshot, "m_StartSnapshot");
    transfer.Transfer(m_SuspendThreshold, "m_SuspendThreshold");
    transfer.Transfer(m_EnableSuspend, "m_EnableSuspend");
    transfer.Align();
    transfer.Transfer(m_UpdateMode, "m_UpdateMode");
    transfer.Align();
    TransferConstant(transfer);
    transfer.Align();
}

DEFINE_FIELD_TRANSFERS(AudioMixer, NamedObject, TransferFields)
