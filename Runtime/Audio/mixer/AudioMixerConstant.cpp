#include "Runtime/Audio/mixer/AudioMixerConstant.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Web/Crc32.h"

#include <cstring>

namespace
{
constexpr std::uint32_t kNoIndex = 0xFFFFFFFF;

bool IsValueIndex(std::uint32_t index, std::size_t valueCount, bool noneAllowed)
{
    return (noneAllowed && index == kNoIndex) || index < valueCount;
}

basic_string ValidateGroups(const AudioMixerConstant& constant, std::size_t valueCount)
{
    const std::size_t count = constant.groups.size();
    if (count == 0)
        return "the mixer has no groups";
    if (constant.groups[0].parentConstantIndex != -1)
        return "group 0 (the master group) has a parent";
    for (std::size_t i = 0; i < count; ++i)
    {
        const GroupConstant& group = constant.groups[i];
        if (i > 0 && (group.parentConstantIndex < 0 ||
                      static_cast<std::size_t>(group.parentConstantIndex) >= count ||
                      static_cast<std::size_t>(group.parentConstantIndex) == i))
            return FormatString("group %zu has the parent index %d", i, group.parentConstantIndex);
        if (!IsValueIndex(group.volumeIndex, valueCount, true) ||
            !IsValueIndex(group.pitchIndex, valueCount, true))
            return FormatString("group %zu has a value index beyond the %zu values", i, valueCount);
        // Every chain of parents reaches the master within count steps, or it is a loop.
        std::size_t steps = 0;
        for (std::int32_t parent = group.parentConstantIndex; parent > 0;
             parent = constant.groups[static_cast<std::size_t>(parent)].parentConstantIndex)
            if (++steps > count)
                return FormatString("the parents of group %zu form a loop", i);
    }
    return basic_string();
}

basic_string ValidateEffects(const AudioMixerConstant& constant, std::size_t valueCount)
{
    const std::size_t count = constant.effects.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        const EffectConstant& effect = constant.effects[i];
        if (effect.groupConstantIndex >= constant.groups.size())
            return FormatString("effect %zu belongs to the group %u", i, effect.groupConstantIndex);
        if ((effect.sendTargetEffectIndex != kNoIndex && effect.sendTargetEffectIndex >= count) ||
            (effect.prevEffectIndex != kNoIndex && effect.prevEffectIndex >= count))
            return FormatString("effect %zu refers to an effect beyond the %zu effects", i, count);
        if (!IsValueIndex(effect.wetMixLevelIndex, valueCount, true))
            return FormatString("effect %zu has a wet level index beyond the %zu values", i,
                                valueCount);
        for (std::uint32_t index : effect.parameterIndices)
            if (!IsValueIndex(index, valueCount, false))
                return FormatString("effect %zu has a parameter index beyond the %zu values", i,
                                    valueCount);
    }
    return basic_string();
}

basic_string ValidateSnapshots(const AudioMixerConstant& constant, std::size_t valueCount)
{
    if (constant.snapshots.empty())
        return "the mixer has no snapshots";
    for (std::size_t i = 0; i < constant.snapshots.size(); ++i)
    {
        const SnapshotConstant& snapshot = constant.snapshots[i];
        if (snapshot.values.size() != valueCount)
            return FormatString("snapshot %zu holds %zu values where snapshot 0 holds %zu", i,
                                snapshot.values.size(), valueCount);
        if (snapshot.transitionTypes.size() != snapshot.transitionIndices.size())
            return FormatString("snapshot %zu has %zu transition types for %zu transition indices",
                                i, snapshot.transitionTypes.size(),
                                snapshot.transitionIndices.size());
        for (std::uint32_t index : snapshot.transitionIndices)
            if (index >= valueCount)
                return FormatString("snapshot %zu has a transition index beyond the %zu values",
                                    i, valueCount);
    }
    return basic_string();
}

template <class A, class B>
bool SameCount(const A& a, const B& b)
{
    return a.size() == b.size();
}
} // namespace

basic_string AudioMixerConstant::Validate() const
{
    // The paired arrays share one count: the runtime reads both up to it.
    if (!SameCount(groups, groupGUIDs))
        return FormatString("\"groups\" holds %zu entries but \"groupGUIDs\" %zu", groups.size(),
                            groupGUIDs.size());
    if (!SameCount(effects, effectGUIDs))
        return FormatString("\"effects\" holds %zu entries but \"effectGUIDs\" %zu",
                            effects.size(), effectGUIDs.size());
    if (!SameCount(snapshots, snapshotGUIDs))
        return FormatString("\"snapshots\" holds %zu entries but \"snapshotGUIDs\" %zu",
                            snapshots.size(), snapshotGUIDs.size());
    if (!SameCount(exposedParameterNames, exposedParameterIndices))
        return FormatString("\"exposedParameterNames\" holds %zu entries but "
                            "\"exposedParameterIndices\" %zu",
                            exposedParameterNames.size(), exposedParameterIndices.size());
    const std::size_t valueCount = GetValueCount();
    basic_string problem = ValidateGroups(*this, valueCount);
    if (problem.empty())
        problem = ValidateEffects(*this, valueCount);
    if (problem.empty())
        problem = ValidateSnapshots(*this, valueCount);
    if (problem.empty())
        for (std::size_t i = 0; i < exposedParameterIndices.size(); ++i)
            if (exposedParameterIndices[i] >= valueCount)
                return FormatString("exposed parameter %zu drives the value %u beyond the %zu "
                                    "values",
                                    i, exposedParameterIndices[i], valueCount);
    return problem;
}

basic_string NameInBuffer(const MixerBlobArray<char>& buffer, std::size_t index)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < buffer.size(); ++i)
    {
        if (buffer[i] != '\0')
            continue;
        if (index == 0)
            return basic_string(buffer.data() + start, i - start, kMemAudio);
        --index;
        start = i + 1;
    }
    return basic_string();
}

std::uint32_t MixerNameHash(const char* name)
{
    return Crc32Final(Crc32Update(Crc32Initial(), name, std::strlen(name)));
}

int FindSnapshotByName(const AudioMixerConstant& constant, const char* name)
{
    const std::uint32_t hash = MixerNameHash(name);
    for (std::size_t i = 0; i < constant.snapshots.size(); ++i)
        if (constant.snapshots[i].nameHash == hash)
            return static_cast<int>(i);
    return -1;
}

int FindExposedParameter(const AudioMixerConstant& constant, const char* name)
{
    const std::uint32_t hash = MixerNameHash(name);
    for (std::size_t i = 0; i < constant.exposedParameterNames.size(); ++i)
        if (constant.exposedParameterNames[i] == hash)
            return static_cast<int>(i);
    return -1;
}

int FindGroupByGUID(const AudioMixerConstant& constant, const GUID& guid)
{
    for (std::size_t i = 0; i < constant.groupGUIDs.size(); ++i)
        if (constant.groupGUIDs[i] == guid)
            return static_cast<int>(i);
    return -1;
}

namespace
{
template <class T>
bool AssignAll(MixerBlobArray<T>& array, const std::vector<T>& values,
               kinetra::memory::Allocator& allocator)
{
    return array.Assign(allocator, values.data(), values.size());
}

bool BuildEffect(EffectConstant& effect, const EffectConstantDescription& description,
                 kinetra::memory::Allocator& allocator)
{
    static_cast<EffectConstantHeader&>(effect) = description;
    return AssignAll(effect.parameterIndices, description.parameterIndices, allocator);
}

bool BuildSnapshot(SnapshotConstant& snapshot, const SnapshotConstantDescription& description,
                   kinetra::memory::Allocator& allocator)
{
    snapshot.nameHash = description.nameHash;
    snapshot.defaultTransitionType = description.defaultTransitionType;
    return AssignAll(snapshot.values, description.values, allocator) &&
           AssignAll(snapshot.transitionTypes, description.transitionTypes, allocator) &&
           AssignAll(snapshot.transitionIndices, description.transitionIndices, allocator);
}

bool BuildArrays(AudioMixerConstant& constant, const AudioMixerConstantDescription& description,
                 kinetra::memory::Allocator& allocator)
{
    constant.numSideChainBuffers = description.numSideChainBuffers;
    bool built = AssignAll(constant.groups, description.groups, allocator) &&
                 AssignAll(constant.groupGUIDs, description.groupGUIDs, allocator) &&
                 AssignAll(constant.effectGUIDs, description.effectGUIDs, allocator) &&
                 AssignAll(constant.snapshotGUIDs, description.snapshotGUIDs, allocator) &&
                 AssignAll(constant.groupNameBuffer, description.groupNameBuffer, allocator) &&
                 AssignAll(constant.snapshotNameBuffer, description.snapshotNameBuffer, allocator) &&
                 AssignAll(constant.pluginEffectNameBuffer, description.pluginEffectNameBuffer,
                           allocator) &&
                 AssignAll(constant.exposedParameterNames, description.exposedParameterNames,
                           allocator) &&
                 AssignAll(constant.exposedParameterIndices, description.exposedParameterIndices,
                           allocator) &&
                 constant.effects.Allocate(allocator, description.effects.size()) &&
                 constant.snapshots.Allocate(allocator, description.snapshots.size());
    for (std::size_t i = 0; built && i < description.effects.size(); ++i)
        built = BuildEffect(constant.effects[i], description.effects[i], allocator);
    for (std::size_t i = 0; built && i < description.snapshots.size(); ++i)
        built = BuildSnapshot(constant.snapshots[i], description.snapshots[i], allocator);
    return built;
}
} // namespace

AudioMixerConstant* NewAudioMixerConstant(kinetra::memory::Allocator& allocator)
{
    return kinetra::NewBlobPart<AudioMixerConstant>(allocator);
}

AudioMixerConstant* BuildAudioMixerConstant(const AudioMixerConstantDescription& description,
                                            kinetra::memory::Allocator& allocator)
{
    AudioMixerConstant* constant = NewAudioMixerConstant(allocator);
    if (constant != nullptr && !BuildArrays(*constant, description, allocator))
    {
        ReleaseAudioMixerConstant(constant, allocator);
        constant = nullptr;
    }
    return constant;
}

void ReleaseAudioMixerConstant(AudioMixerConstant* constant, kinetra::memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    for (EffectConstant& effect : constant->effects)
        effect.parameterIndices.Free(allocator);
    for (SnapshotConstant& snapshot : constant->snapshots)
    {
        snapshot.values.Free(allocator);
        snapshot.transitionTypes.Free(allocator);
        snapshot.transitionIndices.Free(allocator);
    }
    constant->groups.Free(allocator);
    constant->groupGUIDs.Free(allocator);
    constant->effects.Free(allocator);
    constant->effectGUIDs.Free(allocator);
    constant->snapshots.Free(allocator);
    constant->snapshotGUIDs.Free(allocator);
    constant->groupNameBuffer.Free(allocator);
    constant->snapshotNameBuffer.Free(allocator);
    constant->pluginEffectNameBuffer.Free(allocator);
    constant->exposedParameterNames.Free(allocator);
    constant->exposedParameterIndices.Free(allocator);
    allocator.Deallocate(constant);
}
