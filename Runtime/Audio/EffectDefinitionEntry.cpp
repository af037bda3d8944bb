#include "Runtime/Audio/EffectDefinitionEntry.h"

#include "Platform/SoundKit/DSP.h"
#include "Platform/SoundKit/SoundKitTypes.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/Audio/AudioEffectDefinition.h"
#include "Runtime/Audio/AudioSpatializerData.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <atomic>
#include <cstring>
#include <new>
#include <string>
#include <vector>

using namespace Velta::SoundKit;

namespace
{
constexpr std::uint32_t kStateSize = 80;
constexpr std::uint32_t kHostAPIVersion = 0x10300;
constexpr std::size_t kSpatializerDataSize = sizeof(AudioSpatializerData);

template <class T>
T* NewAudio()
{
    return new (VELTA_MALLOC_ALIGNED(kMemAudio, sizeof(T), alignof(T))) T();
}

template <class T>
void DeleteAudio(T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    VELTA_FREE(kMemAudio, object);
}
} // namespace

// The kit description of one definition, with copies of the definition and its parameters.
struct EffectDefinitionAdapter
{
    DSPDescription description{};
    AudioEffectDefinition definition{};
    std::vector<AudioEffectParameterDefinition> parameters;
    std::vector<DSPParameterDesc> kitParameters;
    std::vector<std::string> descriptions;
    std::atomic<int> references{1};

    void AddReference() { references.fetch_add(1); }
    void Release()
    {
        if (references.fetch_sub(1) == 1)
            DeleteAudio(this);
    }
};

namespace
{
AudioEffectState* StateOf(DSPState* kitState)
{
    void* userData = nullptr;
    if (kitState == nullptr || kitState->instance == nullptr ||
        kitState->instance->getUserData(&userData) != kOk)
        return nullptr;
    return static_cast<AudioEffectState*>(userData);
}

Result Answer(std::int32_t result)
{
    return result == 0 ? kOk : kErrUnsupported;
}

void Refresh(AudioEffectState& state)
{
    const AudioHostClock& clock = *state.hostClock;
    state.flags = (state.flags & ~AudioEffectState::kHostFlagsMask) |
                  (clock.flags & AudioEffectState::kHostFlagsMask);
    state.currentDSPTick = clock.dspClock;
    state.sampleRate = clock.sampleRate;
    state.dspBufferLength = clock.dspBufferLength;
}

void* NewSpatializerData()
{
    auto* data = static_cast<float*>(VELTA_MALLOC_ALIGNED(kMemAudio, kSpatializerDataSize, 16));
    std::memset(data, 0, kSpatializerDataSize);
    for (int matrix = 0; matrix < 2; ++matrix)
        for (int i = 0; i < 4; ++i)
            data[matrix * 16 + i * 5] = 1.0f;
    return data;
}

const AudioEffectDefinition& DefinitionOf(const AudioEffectState& state)
{
    return state.adapter->definition;
}

Result KitCreate(DSPState* kitState)
{
    AudioEffectState* state = StateOf(kitState);
    if (state == nullptr)
        return kErrInvalidHandle;
    Refresh(*state);
    const AudioEffectDefinition& definition = DefinitionOf(*state);
    if ((definition.flags & AudioEffectDefinition::kSpatializer) != 0)
        state->spatializerData = NewSpatializerData();
    const std::int32_t result = definition.create ? definition.create(state) : 0;
    kitState->plugindata = state;
    return Answer(result);
}

Result KitRelease(DSPState* kitState)
{
    AudioEffectState* state = StateOf(kitState);
    if (state == nullptr)
        return kErrInvalidHandle;
    kitState->instance->setUserData(nullptr);
    const AudioEffectDefinition& definition = DefinitionOf(*state);
    const std::int32_t result = definition.release ? definition.release(state) : 0;
    if (state->spatializerData)
        VELTA_FREE(kMemAudio, state->spatializerData);
    state->adapter->Release();
    DeleteAudio(state);
    return Answer(result);
}

Result KitReset(DSPState* kitState)
{
    AudioEffectState* state = StateOf(kitState);
    if (state == nullptr)
        return kErrInvalidHandle;
    const AudioEffectDefinition& definition = DefinitionOf(*state);
    return Answer(definition.reset ? definition.reset(state) : 0);
}

// A side-chain target's buffer holds what its sends wrote during this block; it is cleared
// after use, and before use when a block was skipped (its content is then stale).
Result KitRead(DSPState* kitState, float* input, float* output, unsigned int frames,
               int inChannels, int outChannels)
{
    AudioEffectState* state = StateOf(kitState);
    if (state == nullptr)
        return kErrInvalidHandle;
    Refresh(*state);
    const bool sideChain =
        state->sideChainBuffer != nullptr && (state->flags & AudioEffectState::kSideChainTarget) != 0;
    const std::size_t samples = std::size_t(frames) * std::size_t(inChannels > 0 ? inChannels : 0);
    if (sideChain && state->currentDSPTick - state->previousDSPTick != frames)
        std::memset(state->sideChainBuffer, 0, samples * sizeof(float));
    const AudioEffectDefinition& definition = DefinitionOf(*state);
    const std::int32_t result =
        definition.process ? definition.process(state, input, output, frames, inChannels, outChannels)
                           : 0;
    state->previousDSPTick = state->currentDSPTick;
    if (sideChain)
        std::memset(state->sideChainBuffer, 0, samples * sizeof(float));
    return Answer(result);
}

Result KitSetPosition(DSPState* kitState, unsigned int position)
{
    AudioEffectState* state = StateOf(kitState);
    if (state == nullptr)
        return kErrInvalidHandle;
    const AudioEffectDefinition& definition = DefinitionOf(*state);
    return Answer(definition.setPosition ? definition.setPosition(state, position) : 0);
}

Result KitSetParameter(DSPState* kitState, int index, float value)
{
    AudioEffectState* state = StateOf(kitState);
    if (state == nullptr)
        return kErrInvalidHandle;
    const AudioEffectDefinition& definition = DefinitionOf(*state);
    return Answer(definition.setFloatParameter ? definition.setFloatParameter(state, index, value)
                                               : 0);
}

Result KitGetParameter(DSPState* kitState, int index, float* value, char* valueText)
{
    AudioEffectState* state = StateOf(kitState);
    if (state == nullptr)
        return kErrInvalidHandle;
    const AudioEffectDefinition& definition = DefinitionOf(*state);
    return Answer(definition.getFloatParameter
                      ? definition.getFloatParameter(state, index, value, valueText)
                      : 0);
}

void CopyText(char* destination, const char* source, std::size_t size)
{
    std::strncpy(destination, source, size - 1);
    destination[size - 1] = 0;
}

EffectDefinitionAdapter* NewAdapter(const AudioEffectDefinition& source)
{
    EffectDefinitionAdapter* adapter = NewAudio<EffectDefinitionAdapter>();
    adapter->definition = source;
    CopyText(adapter->definition.name, source.name, sizeof(source.name));
    adapter->parameters.assign(source.parameters, source.parameters + source.parameterCount);
    adapter->definition.parameters = adapter->parameters.data();
    adapter->descriptions.reserve(source.parameterCount);
    adapter->kitParameters.resize(source.parameterCount);
    for (std::uint32_t i = 0; i < source.parameterCount; ++i)
    {
        const AudioEffectParameterDefinition& parameter = adapter->parameters[i];
        DSPParameterDesc& kit = adapter->kitParameters[i];
        kit.min = parameter.minimum;
        kit.max = parameter.maximum;
        kit.defaultval = parameter.defaultValue;
        CopyText(kit.name, parameter.name, sizeof(kit.name));
        CopyText(kit.label, parameter.unit, sizeof(kit.label));
        adapter->descriptions.emplace_back(parameter.description ? parameter.description : "");
        kit.description = adapter->descriptions.back().c_str();
    }
    DSPDescription& description = adapter->description;
    CopyText(description.name, adapter->definition.name, sizeof(description.name));
    description.channels = static_cast<int>(source.channels);
    description.create = &KitCreate;
    description.release = &KitRelease;
    description.reset = &KitReset;
    description.read = &KitRead;
    description.setposition = &KitSetPosition;
    description.setparameter = &KitSetParameter;
    description.getparameter = &KitGetParameter;
    description.numparameters = static_cast<int>(source.parameterCount);
    description.paramdesc = adapter->kitParameters.empty() ? nullptr : adapter->kitParameters.data();
    return adapter;
}

// The counts decide how much of the plug-in's memory is read: they must be the engine's.
bool IsWellFormed(const AudioEffectDefinition& definition)
{
    return definition.recordSize == sizeof(AudioEffectDefinition) &&
           definition.parameterRecordSize == sizeof(AudioEffectParameterDefinition) &&
           definition.parameterCount <= 1024 &&
           (definition.parameterCount == 0 || definition.parameters != nullptr);
}
} // namespace

void EffectDefinitionEntry::Init(const AudioEffectDefinition& definition)
{
    Release();
    m_Failed = !IsWellFormed(definition);
    m_Seen = true;
    m_KitDSPType = 0;
    if (!m_Failed)
        m_Adapter = NewAdapter(definition);
}

void EffectDefinitionEntry::Release()
{
    if (m_Adapter)
        m_Adapter->Release();
    m_Adapter = nullptr;
}

const AudioEffectDefinition* EffectDefinitionEntry::GetDefinition() const
{
    return m_Adapter ? &m_Adapter->definition : nullptr;
}

DSP* EffectDefinitionEntry::CreateDSP(System& system, void* creatorData, float* sideChainBuffer,
                                      void** spatializerData)
{
    DSP* dsp = nullptr;
    if (m_KitDSPType != 0)
        return system.createDSPByType(static_cast<DSPType>(m_KitDSPType), &dsp) == kOk ? dsp
                                                                                      : nullptr;
    if (m_Adapter == nullptr)
        return nullptr;
    AudioEffectState* state = NewAudio<AudioEffectState>();
    state->stateSize = kStateSize;
    state->creatorData = creatorData;
    state->sideChainBuffer = sideChainBuffer;
    state->hostClock = &GetAudioHostClock();
    state->hostAPIVersion = kHostAPIVersion;
    if ((m_Adapter->definition.flags & AudioEffectDefinition::kSideChainTarget) != 0)
        state->flags |= AudioEffectState::kSideChainTarget;
    m_Adapter->AddReference();
    state->adapter = m_Adapter;
    m_Adapter->description.userdata = state;
    const Result result = system.createDSP(&m_Adapter->description, &dsp);
    m_Adapter->description.userdata = nullptr;
    if (result != kOk || dsp == nullptr)
    {
        // A create that failed ran no release: the state is still ours.
        if (state->spatializerData)
            VELTA_FREE(kMemAudio, state->spatializerData);
        m_Adapter->Release();
        DeleteAudio(state);
        return nullptr;
    }
    state->kitDSP = dsp;
    if (spatializerData != nullptr && state->spatializerData != nullptr)
        *spatializerData = state->spatializerData;
    return dsp;
}

AudioEffectDefinition MakeEngineEffectDefinition(const char* name, std::uint64_t flags,
                                                 AudioEffectProcessCallback process)
{
    AudioEffectDefinition definition{};
    definition.recordSize = sizeof(AudioEffectDefinition);
    definition.parameterRecordSize = sizeof(AudioEffectParameterDefinition);
    definition.flags = flags;
    CopyText(definition.name, name, sizeof(definition.name));
    definition.process = process;
    return definition;
}

AudioHostClock& GetAudioHostClock()
{
    static AudioHostClock clock{};
    return clock;
}
