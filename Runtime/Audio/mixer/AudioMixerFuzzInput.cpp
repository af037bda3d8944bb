#include "Runtime/Audio/mixer/AudioMixerFuzzInput.h"

#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/Audio/mixer/AudioMixerEvaluation.h"
#include "Runtime/Audio/mixer/AudioMixerMemory.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"

#include <cstring>

namespace
{
dynamic_array<std::uint8_t> Write(AudioMixerConstant& constant)
{
    dynamic_array<std::uint8_t> bytes(kMemDefault);
    MemoryCacheWriter writer(bytes);
    StreamWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(writer);
    transfer.Transfer(constant, "m_MixerConstant");
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// A constant read into a blob allocator of its own, given back when it goes.
class StoredConstant
{
public:
    StoredConstant() : m_Allocator(kMemAudio), m_Constant(NewAudioMixerConstant(m_Allocator)) {}
    StoredConstant(const StoredConstant&) = delete;
    StoredConstant& operator=(const StoredConstant&) = delete;
    ~StoredConstant() { ReleaseAudioMixerConstant(m_Constant, m_Allocator); }

    AudioMixerConstant& Get() { return *m_Constant; }

    template <class ReadTransfer>
    std::uint64_t Read(dynamic_array<std::uint8_t>& bytes)
    {
        MemoryCacheReader reader(bytes);
        ReadTransfer transfer(0, kMemDefault);
        transfer.SetUserData(static_cast<kinetra::memory::Allocator*>(&m_Allocator));
        transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
        transfer.Transfer(*m_Constant, "m_MixerConstant");
        return transfer.GetCachedReader().EndRead();
    }

private:
    kinetra::memory::KinetraAllocator m_Allocator;
    AudioMixerConstant* m_Constant;
};

void Run(const AudioMixerConstant& constant)
{
    AudioMixerMemory memory;
    InitializeMixerValues(constant, memory, 0);
    EvaluateMixerValues(constant, memory, 0);
    CommitMixerValues(memory);
    for (std::size_t p = 0; p < constant.exposedParameterNames.size(); ++p)
        SetExposedParameter(memory, static_cast<int>(p), 1);
    for (std::size_t s = 0; s < constant.snapshots.size(); ++s)
    {
        TransitionToSnapshot(memory, static_cast<int>(s), 0.5f);
        EvaluateMixerValues(constant, memory, 0.25f);
        CommitMixerValues(memory);
    }
    for (std::size_t g = 0; g < constant.groups.size(); ++g)
    {
        (void)FindGroupByGUID(constant, constant.groupGUIDs[g]);
        (void)NameInBuffer(constant.groupNameBuffer, g);
    }
    for (std::size_t e = 0; e < constant.effects.size(); ++e)
        if (constant.effects[e].type >= 1000)
            (void)NameInBuffer(constant.pluginEffectNameBuffer,
                               static_cast<std::size_t>(constant.effects[e].type - 1000));
}
} // namespace

MixerFuzzResult ReadMixerConstantFuzzInput(const std::uint8_t* data, std::size_t size)
{
    dynamic_array<std::uint8_t> bytes(kMemDefault);
    bytes.Resize(size, false);
    if (size != 0)
        std::memcpy(bytes.data(), data, size);
    {
        StoredConstant swapped;
        swapped.Read<StreamReadSwapTransfer>(bytes);
        if (swapped.Get().Validate().empty())
            Run(swapped.Get());
    }
    StoredConstant stored;
    AudioMixerConstant& constant = stored.Get();
    const std::uint64_t end = stored.Read<StreamReadTransfer>(bytes);
    if (!constant.Validate().empty())
        return kMixerFuzzRefused;
    Run(constant);
    // A constant read whole from its own bytes writes them back unchanged.
    dynamic_array<std::uint8_t> written = Write(constant);
    if (end == size && (written.size() != size ||
                        (size != 0 && std::memcmp(written.data(), data, size) != 0)))
    {
        // Stored bools other than 0 and 1 read as true and write back as 1; that is no fault.
        StoredConstant again;
        again.Read<StreamReadTransfer>(written);
        const dynamic_array<std::uint8_t> rewritten = Write(again.Get());
        if (rewritten.size() != written.size() ||
            std::memcmp(rewritten.data(), written.data(), written.size()) != 0)
            return kMixerFuzzRewriteDiffers;
    }
    return kMixerFuzzRan;
}

std::vector<std::uint8_t> MixerConstantFuzzSeed()
{
    AudioMixerConstantDescription constant;
    constant.groups = {{-1, 0, 1, false, false, false}, {0, 2, 1, true, false, false}};
    constant.groupGUIDs.resize(2);
    constant.groupGUIDs[1].data[3] = 9;
    EffectConstantDescription lowPass;
    lowPass.type = 1000;
    lowPass.groupConstantIndex = 1;
    lowPass.wetMixLevelIndex = 3;
    lowPass.parameterIndices = {4};
    constant.effects = {lowPass};
    constant.effectGUIDs.resize(1);
    constant.numSideChainBuffers = 1;
    constant.snapshots = {{1, {0, 1, 0, 0, 1000}, 0, {5}, {1}},
                          {2, {-10, 1, -80, 0, 500}, 0, {}, {}}};
    constant.snapshotGUIDs.resize(2);
    const char groups[] = "Master\0Music";
    constant.groupNameBuffer.assign(groups, groups + sizeof(groups));
    const char snapshots[] = "Snapshot\0Quiet";
    constant.snapshotNameBuffer.assign(snapshots, snapshots + sizeof(snapshots));
    const char plugins[] = "Lowpass";
    constant.pluginEffectNameBuffer.assign(plugins, plugins + sizeof(plugins));
    constant.exposedParameterNames = {MixerNameHash("MusicVolume")};
    constant.exposedParameterIndices = {2};
    kinetra::memory::KinetraAllocator allocator(kMemAudio);
    AudioMixerConstant* built = BuildAudioMixerConstant(constant, allocator);
    const dynamic_array<std::uint8_t> bytes = Write(*built);
    ReleaseAudioMixerConstant(built, allocator);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}
