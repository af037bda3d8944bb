#pragma once

#include "Platform/SoundKit/SoundKitFwd.h"
#include "Runtime/Audio/AudioBehaviour.h"

#include <cstdint>

// The base of the built-in filter components: each owns one kit DSP of the type its class
// sets, which the source or listener on the same game object chains into its routing.
class AudioFilter : public AudioBehaviour
{
public:
    static TypeRecord s_TypeRecord;
    // The DSP type of a filter that has no built-in kit DSP: the base makes none.
    static constexpr std::int32_t kNoKitDSPType = 0x10000;

    AudioFilter(MemLabelIdentifier label, ObjectCreationMode mode, std::int32_t kitDSPType);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ReleaseBeforeDestroy() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    std::int32_t GetKitDSPType() const { return m_KitDSPType; }
    Velta::SoundKit::DSP* GetDSP() const { return m_DSP; }

    // Creates the DSP of the kit type (bypassed while the component is disabled); nothing
    // without a running kit, when it exists, or for a filter without a built-in type.
    void EnsureDSP();
    Velta::SoundKit::DSP* GetOrCreateDSP();
    void ReleaseDSP();

protected:
    ~AudioFilter() override = default;
    // Sets a kit parameter of the DSP when it exists.
    void SetDSPParameter(int index, float value);

    std::int32_t m_KitDSPType;
    Velta::SoundKit::DSP* m_DSP = nullptr;
};

// Keeps NaN out: a value that is not at least low becomes low.
inline float ClampFilterValue(float value, float low, float high)
{
    return value >= low ? (value > high ? high : value) : low;
}
