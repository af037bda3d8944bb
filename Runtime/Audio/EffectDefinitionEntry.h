#pragma once

#include "Platform/SoundKit/SoundKitFwd.h"
#include "Runtime/Audio/AudioEffectDefinition.h"

#include <cstdint>

struct EffectDefinitionAdapter;

// A definition of the engine's own: the record sizes set, no parameters, only a process.
AudioEffectDefinition MakeEngineEffectDefinition(const char* name, std::uint64_t flags,
                                                 AudioEffectProcessCallback process);

// A known effect definition: the adapter that turns it into kit DSPs, or a built-in kit DSP
// type made by type. DSPs made from an entry keep the adapter alive after the entry goes.
class EffectDefinitionEntry
{
public:
    EffectDefinitionEntry() = default;
    ~EffectDefinitionEntry() { Release(); }
    EffectDefinitionEntry(const EffectDefinitionEntry&) = delete;
    EffectDefinitionEntry& operator=(const EffectDefinitionEntry&) = delete;

    // Takes a copy of the definition and its parameters; a malformed definition (a record or
    // parameter size other than the engine's, or parameters without their array) marks the
    // entry failed.
    void Init(const AudioEffectDefinition& definition);
    void Release();
    // A kit DSP of the definition, with the effect state carrying the creator data and the
    // side-chain buffer; null when the kit refuses it. spatializerData receives the state's
    // spatializer data when asked for and present.
    Velta::SoundKit::DSP* CreateDSP(Velta::SoundKit::System& system, void* creatorData,
                                    float* sideChainBuffer, void** spatializerData = nullptr);

    // The copied definition, null before Init or after a failed one.
    const AudioEffectDefinition* GetDefinition() const;

    bool m_Failed = false;
    bool m_Seen = false;
    std::int32_t m_KitDSPType = 0;

private:
    EffectDefinitionAdapter* m_Adapter = nullptr;
};
