#pragma once

#include "Runtime/Audio/mixer/MixerBlobArray.h"
#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Storage/Files/GUID.h"

#include <cstdint>
#include <vector>

// The compiled form of a mixer: its groups, effects, snapshots and exposed parameters, as the
// mixer runtime reads them. Indices of 0xFFFFFFFF mean none; group 0 is the master group.
// It is a blob: plain structures whose arrays live in the mixer's blob allocator, built by
// BuildAudioMixerConstant or read from a file, and freed by ReleaseAudioMixerConstant.
struct GroupConstant
{
    std::int32_t parentConstantIndex = -1;
    std::uint32_t volumeIndex = 0xFFFFFFFF;
    std::uint32_t pitchIndex = 0xFFFFFFFF;
    bool mute = false;
    bool solo = false;
    bool bypassEffects = false;

    static const char* TypeName() { return "GroupConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(parentConstantIndex, "parentConstantIndex");
        transfer.Transfer(volumeIndex, "volumeIndex");
        transfer.Transfer(pitchIndex, "pitchIndex");
        transfer.Transfer(mute, "mute");
        transfer.Transfer(solo, "solo");
        transfer.Transfer(bypassEffects, "bypassEffects");
        transfer.Align();
    }
};

// An effect's kind, place and levels: what its constant and its description share.
struct EffectConstantHeader
{
    std::int32_t type = 0;
    std::uint32_t groupConstantIndex = 0;
    std::uint32_t sendTargetEffectIndex = 0xFFFFFFFF;
    std::uint32_t wetMixLevelIndex = 0xFFFFFFFF;
    std::uint32_t prevEffectIndex = 0xFFFFFFFF;
    bool bypass = false;
};

struct EffectConstant : EffectConstantHeader
{
    MixerBlobArray<std::uint32_t> parameterIndices;

    static const char* TypeName() { return "EffectConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(type, "type");
        transfer.Transfer(groupConstantIndex, "groupConstantIndex");
        transfer.Transfer(sendTargetEffectIndex, "sendTargetEffectIndex");
        transfer.Transfer(wetMixLevelIndex, "wetMixLevelIndex");
        transfer.Transfer(prevEffectIndex, "prevEffectIndex");
        transfer.Transfer(bypass, "bypass");
        transfer.Align();
        parameterIndices.Transfer(transfer, "parameterIndices");
    }
};

struct SnapshotConstant
{
    std::uint32_t nameHash = 0;
    MixerBlobArray<float> values;
    // Not stored: loaded snapshots move every value without its own entry linearly.
    std::uint32_t defaultTransitionType = 0;
    MixerBlobArray<std::uint32_t> transitionTypes;
    MixerBlobArray<std::uint32_t> transitionIndices;

    static const char* TypeName() { return "SnapshotConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(nameHash, "nameHash");
        values.Transfer(transfer, "values");
        transitionTypes.Transfer(transfer, "transitionTypes");
        transitionIndices.Transfer(transfer, "transitionIndices");
    }
};

struct AudioMixerConstant
{
    MixerBlobArray<GroupConstant> groups;
    MixerBlobArray<GUID> groupGUIDs;
    MixerBlobArray<EffectConstant> effects;
    MixerBlobArray<GUID> effectGUIDs;
    std::uint32_t numSideChainBuffers = 0;
    MixerBlobArray<SnapshotConstant> snapshots;
    MixerBlobArray<GUID> snapshotGUIDs;
    MixerBlobArray<char> groupNameBuffer;
    MixerBlobArray<char> snapshotNameBuffer;
    MixerBlobArray<char> pluginEffectNameBuffer;
    MixerBlobArray<std::uint32_t> exposedParameterNames;
    MixerBlobArray<std::uint32_t> exposedParameterIndices;

    static const char* TypeName() { return "AudioMixerConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        groups.Transfer(transfer, "groups");
        groupGUIDs.Transfer(transfer, "groupGUIDs");
        effects.Transfer(transfer, "effects");
        effectGUIDs.Transfer(transfer, "effectGUIDs");
        transfer.Transfer(numSideChainBuffers, "numSideChainBuffers");
        snapshots.Transfer(transfer, "snapshots");
        snapshotGUIDs.Transfer(transfer, "snapshotGUIDs");
        groupNameBuffer.Transfer(transfer, "groupNameBuffer");
        transfer.Align();
        snapshotNameBuffer.Transfer(transfer, "snapshotNameBuffer");
        transfer.Align();
        pluginEffectNameBuffer.Transfer(transfer, "pluginEffectNameBuffer");
        transfer.Align();
        exposedParameterNames.Transfer(transfer, "exposedParameterNames");
        exposedParameterIndices.Transfer(transfer, "exposedParameterIndices");
    }

    // The number of values of every snapshot (snapshot 0's), 0 without snapshots.
    std::size_t GetValueCount() const { return snapshots.empty() ? 0 : snapshots[0].values.size(); }

    // Empty when the constant can be run; otherwise what is wrong, naming the field. The
    // runtime indexes its arrays by the constant's indices and walks the group parents, so a
    // stored constant is checked before any of that.
    basic_string Validate() const;
};

// The description a constant is built from in code: the same fields in plain containers.
struct EffectConstantDescription : EffectConstantHeader
{
    std::vector<std::uint32_t> parameterIndices;
};

struct SnapshotConstantDescription
{
    std::uint32_t nameHash = 0;
    std::vector<float> values;
    std::uint32_t defaultTransitionType = 0;
    std::vector<std::uint32_t> transitionTypes;
    std::vector<std::uint32_t> transitionIndices;
};

struct AudioMixerConstantDescription
{
    std::vector<GroupConstant> groups;
    std::vector<GUID> groupGUIDs;
    std::vector<EffectConstantDescription> effects;
    std::vector<GUID> effectGUIDs;
    std::uint32_t numSideChainBuffers = 0;
    std::vector<SnapshotConstantDescription> snapshots;
    std::vector<GUID> snapshotGUIDs;
    std::vector<char> groupNameBuffer;
    std::vector<char> snapshotNameBuffer;
    std::vector<char> pluginEffectNameBuffer;
    std::vector<std::uint32_t> exposedParameterNames;
    std::vector<std::uint32_t> exposedParameterIndices;
};

// A new constant in allocator holding the description; null when the allocator cannot hold it.
AudioMixerConstant* BuildAudioMixerConstant(const AudioMixerConstantDescription& description,
                                            kinetra::memory::Allocator& allocator);
// A new empty constant in allocator, for a reader to fill; null when it cannot be held.
AudioMixerConstant* NewAudioMixerConstant(kinetra::memory::Allocator& allocator);
// Gives every part of a constant made in allocator back to it; null does nothing.
void ReleaseAudioMixerConstant(AudioMixerConstant* constant, kinetra::memory::Allocator& allocator);

// The index-th NUL-terminated name of a name buffer; empty when the buffer holds fewer names.
basic_string NameInBuffer(const MixerBlobArray<char>& buffer, std::size_t index);
// The first snapshot whose name hash is the CRC-32 of name, or -1.
int FindSnapshotByName(const AudioMixerConstant& constant, const char* name);
// The first exposed parameter whose name hash is the CRC-32 of name, or -1.
int FindExposedParameter(const AudioMixerConstant& constant, const char* name);
// The first group whose GUID equals guid, or -1.
int FindGroupByGUID(const AudioMixerConstant& constant, const GUID& guid);
// The CRC-32 by which the constant names snapshots and exposed parameters.
std::uint32_t MixerNameHash(const char* name);
