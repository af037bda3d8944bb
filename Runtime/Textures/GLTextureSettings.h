#pragma once

#include "Runtime/GfxDevice/GfxDeviceFwd.h"

#include <cstdint>

// A texture's sampler settings as every texture class stores them ("m_TextureSettings"): the
// filter (0 point, 1 bilinear, 2 trilinear), the requested anisotropy, the mip bias and the wrap
// mode (0 repeat, 1 clamp). Applying them to the device never changes the stored values.
struct GLTextureSettings
{
    std::int32_t m_FilterMode = 1;
    std::int32_t m_Aniso = 1;
    float m_MipBias = 0.0f;
    std::int32_t m_WrapMode = 0;

    static const char* TypeName() { return "GLTextureSettings"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FilterMode, "m_FilterMode");
        transfer.Transfer(m_Aniso, "m_Aniso");
        transfer.Transfer(m_MipBias, "m_MipBias");
        transfer.Transfer(m_WrapMode, "m_WrapMode");
    }

    void Reset() { *this = GLTextureSettings(); }

    // The anisotropy the device samples with: 1 for point filtering or level 0, else the level
    // within the process-wide user limits.
    int EffectiveAniso() const;

    // Pushes the settings to the device for one texture id. Non-power-of-two 2D textures are
    // clamped on devices without full NPOT support.
    void Apply(GfxDevice& device, std::uint32_t textureId, int dimension, bool hasMips,
               int colorSpace, int shadowSamplingMode, bool npot) const;
};

// The process-wide anisotropy limits (initially 1 and 16). Values outside 1..16 are reported and
// kept as given.
void SetAnisoLimits(int minAniso, int maxAniso);
void GetAnisoLimits(int& minAniso, int& maxAniso);
