#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Storage/Files/GUID.h"

#include <cstdint>
#include <vector>

// The compiled form of a mixer: its groups, effects, snapshots and exposed parameters, as the
// mixer runtime reads them. Indices of 0xFFFFFFFF mean none; group 0 is the master group.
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

struct EffectConstant
{
    std::int32_t type = 0;
    std::uint32_t groupConstantIndex = 0;
    std::uint32_t sendTargetEffectIndex = 0xFFFFFFFF;
    std::uint32_t wetMixLevelIndex = 0xFFFFFFFF;
    std::uint32_t prevEffectIndex = 0xFFFFFFFF;
    bool bypass = false;
    std::vector<std::uint32_t> parameterIndices;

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
        transfer.Transfer(parameterIndices, "parameterIndices");
    }
};

struct SnapshotConstant
{
    std::uint32_t nameHash = 0;
    std::vector<float> values;
    // Not stored: loaded snapshots move every value without its own entry linearly.
    std::uint32_t defaultTransitionType = 0;
    std::vector<std::uint32_t> transitionTypes;
    std::vector<std::uint32_t> transitionIndices;

    static const char* TypeName() { return "SnapshotConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(nameHash, "nameHash");
        transfer.Transfer(values, "values");
        transfer.Transfer(transitionTypes, "transitionTypes");
        transfer.Transfer(transitionIndices, "transitionIndices");
    }
};

struct AudioMixerConstant
{
    std::vector<GroupConstant> groups;
    std::vector<GUID> groupGUIDs;
    std::vector<EffectConstant> effects;
    std::vector<GUID> effectGUIDs;
    std::uint32_t numSideChainBuffers = 0;
    std::vector<SnapshotConstant> snapshots;
    std::vector<GUID> snapshotGUIDs;
    std::vector<char> groupNameBuffer;
    std::vector<char> snapshotNameBuffer;
    std::vector<char> pluginEffectNameBuffer;
    std::vector<std::uint32_t> exposedParameterNames;
    std::vector<std::uint32_t> exposedParameterIndices;

    static const char* TypeName() { return "AudioMixerConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(groups, "groups");
        transfer.Transfer(groupGUIDs, "groupGUIDs");
        transfer.Transfer(effects, "effects");
        transfer.Transfer(effectGUIDs, "effectGUIDs");
        transfer.Transfer(numSideChainBuffers, "numSideChainBuffers");
        transfer.Transfer(snapshots, "snapshots");
        transfer.Transfer(snapshotGUIDs, "snapshotGUIDs");
        transfer.Transfer(groupNameBuffer, "groupNameBuffer");
        transfer.Align();
        transfer.Transfer(snapshotNameBuffer, "snapshotNameBuffer");
        transfer.Align();
        transfer.Transfer(pluginEffectNameBuffer, "pluginEffectNameBuffer");
        transfer.Align();
        transfer.Transfer(exposedParameterNames, "exposedParameterNames");
        transfer.Transfer(exposedParameterIndices, "exposedParameterIndices");
    }

    // The number of values of every snapshot (snapshot 0's), 0 without snapshots.
    std::size_t GetValueCount() const { return snapshots.empty() ? 0 : snapshots[0].values.size(); }

    // Empty when the constant can be run; otherwise what is wrong, naming the field. The
    // runtime indexes its arrays by the constant's indices and walks the group parents, so a
    // stored constant is checked before any of that.
    basic_string Validate() const;
};

// The index-th NUL-terminated name of a name buffer; empty when the buffer holds fewer names.
basic_string NameInBuffer(const std::vector<char>& buffer, std::size_t index);
// The first snapshot whose name hash is the CRC-32 of name, or -1.
int FindSnapshotByName(const AudioMixerConstant& constant, const char* name);
// The first exposed parameter whose name hash is the CRC-32 of name, or -1.
int FindExposedParameter(const AudioMixerConstant& constant, const char* name);
// The first group whose GUID equals guid, or -1.
int FindGroupByGUID(const AudioMixerConstant& constant, const GUID& guid);
// The CRC-32 by which the constant names snapshots and exposed parameters.
std::uint32_t MixerNameHash(const char* name);
