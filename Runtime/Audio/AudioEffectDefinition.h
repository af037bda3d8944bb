#pragma once

#include <cstddef>
#include <cstdint>

// The records that describe an audio effect to the engine: native plug-ins hand them out, and
// the engine builds its own (the master DSP, the mixer's built-in effects). Their layouts are
// fixed, since plug-in libraries built apart from the engine read and write them.

struct AudioEffectState;

using AudioEffectCallback = std::int32_t (*)(AudioEffectState* state);
using AudioEffectProcessCallback = std::int32_t (*)(AudioEffectState* state, float* input,
                                                    float* output, std::uint32_t frames,
                                                    std::int32_t inChannels,
                                                    std::int32_t outChannels);
using AudioEffectSetPositionCallback = std::int32_t (*)(AudioEffectState* state,
                                                        std::uint32_t position);
using AudioEffectSetFloatCallback = std::int32_t (*)(AudioEffectState* state, std::int32_t index,
                                                     float value);
using AudioEffectGetFloatCallback = std::int32_t (*)(AudioEffectState* state, std::int32_t index,
                                                     float* value, char* valueText);
using AudioEffectGetBufferCallback = std::int32_t (*)(AudioEffectState* state, const char* name,
                                                      float* buffer, std::int32_t count);

struct AudioEffectParameterDefinition
{
    char name[16];
    char unit[16];
    const char* description;
    float minimum;
    float maximum;
    float defaultValue;
    float displayScale;
    float displayExponent;
    std::uint32_t reserved;
};
static_assert(sizeof(AudioEffectParameterDefinition) == 64);

struct AudioEffectDefinition
{
    static constexpr std::uint64_t kSideChainTarget = 1;
    static constexpr std::uint64_t kSpatializer = 2;

    std::uint32_t recordSize;
    std::uint32_t parameterRecordSize;
    std::uint32_t apiVersion;
    std::uint32_t pluginVersion;
    std::uint32_t channels;
    std::uint32_t parameterCount;
    std::uint64_t flags;
    char name[32];
    AudioEffectCallback create;
    AudioEffectCallback release;
    AudioEffectCallback reset;
    AudioEffectProcessCallback process;
    AudioEffectSetPositionCallback setPosition;
    AudioEffectParameterDefinition* parameters;
    AudioEffectSetFloatCallback setFloatParameter;
    AudioEffectGetFloatCallback getFloatParameter;
    AudioEffectGetBufferCallback getFloatBuffer;
};
static_assert(sizeof(AudioEffectDefinition) == 136);
static_assert(offsetof(AudioEffectDefinition, create) == 64);
static_assert(offsetof(AudioEffectDefinition, getFloatBuffer) == 128);

// The process-wide clock and flags every effect state reads. The master DSP advances the DSP
// clock on the kit's mixer thread; the main thread writes the rest as plain stores.
struct AudioHostClock
{
    static constexpr std::uint32_t kUpdated = 1;
    static constexpr std::uint32_t kPaused = 2;

    std::uint64_t dspClock;
    std::uint32_t flags;
    std::uint32_t sampleRate;
    std::uint32_t dspBufferLength;
};

AudioHostClock& GetAudioHostClock();

class EffectDefinitionEntry;

// One per kit DSP made from a definition; the first 80 bytes are what the effect sees.
struct AudioEffectState
{
    static constexpr std::uint32_t kHostFlagsMask = 3;
    static constexpr std::uint32_t kGroupMuted = 4;
    static constexpr std::uint32_t kSideChainTarget = 8;

    std::uint32_t stateSize;
    std::uint32_t sampleRate;
    std::uint64_t currentDSPTick;
    std::uint64_t previousDSPTick;
    float* sideChainBuffer;
    void* creatorData;
    std::uint32_t flags;
    AudioHostClock* hostClock;
    void* spatializerData;
    std::uint32_t dspBufferLength;
    std::uint32_t hostAPIVersion;
    // Free for the effect's own data.
    void* effectData;
    // Engine-private.
    struct EffectDefinitionAdapter* adapter;
    void* kitDSP;
};
static_assert(offsetof(AudioEffectState, hostClock) == 48);
static_assert(offsetof(AudioEffectState, hostAPIVersion) == 68);
static_assert(offsetof(AudioEffectState, adapter) == 80);
