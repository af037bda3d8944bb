#pragma once

#include <cstdint>

// The global-illumination settings of a set of loaded scenes.
struct GISettings
{
    float m_BounceScale = 1.0f;
    float m_IndirectOutputScale = 1.0f;
    float m_AlbedoBoost = 1.0f;
    float m_TemporalCoherenceThreshold = 1.0f;
    std::int32_t m_EnvironmentLightingMode = 0;
    std::uint8_t m_EnableBakedLightmaps = 1;
    std::uint8_t m_EnableRealtimeLightmaps = 1;

    void SetDefaults() { *this = GISettings(); }
    // Realtime lightmaps on, and the environment lit in realtime (mode 0) or nothing baked.
    bool UsesRealtimeGI() const;

    static const char* TypeName() { return "GISettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
