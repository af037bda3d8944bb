#include "Runtime/Textures/GLTextureSettings.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>

namespace
{
int gUserMinAniso = 1;
int gUserMaxAniso = 16;
} // namespace

void SetAnisoLimits(int minAniso, int maxAniso)
{
    gUserMinAniso = minAniso;
    gUserMaxAniso = maxAniso;
    if (minAniso < 1)
        ErrorString("gUserMinAniso < 1");
    if (maxAniso > 16)
        ErrorString("gUserMaxAniso > 16");
}

void GetAnisoLimits(int& minAniso, int& maxAniso)
{
    minAniso = gUserMinAniso;
    maxAniso = gUserMaxAniso;
}

int GLTextureSettings::EffectiveAniso() const
{
    if (m_FilterMode == 0 || m_Aniso == 0)
        return 1;
    if (m_Aniso < gUserMinAniso)
        return gUserMinAniso;
    return std::min(m_Aniso, gUserMaxAniso);
}

void GLTextureSettings::Apply(GfxDevice& device, std::uint32_t textureId, int dimension,
                              bool hasMips, int colorSpace, int shadowSamplingMode,
                              bool npot) const
{
    // The device reads the mip chain, the colour space and the compare mode from the texture
    // it made; they are part of the call for the back ends that take them with the sampler.
    (void)hasMips;
    (void)colorSpace;
    (void)shadowSamplingMode;
    int wrap = m_WrapMode;
    if (npot && GetGraphicsCaps().npotSupport < 2 && dimension == kTexDim2D)
        wrap = 1;
    GfxSamplerSettings settings;
    settings.filterMode = m_FilterMode;
    settings.wrapU = settings.wrapV = settings.wrapW = wrap;
    settings.anisoLevel = EffectiveAniso();
    settings.mipBias = m_MipBias;
    device.ApplySamplerSettings(textureId, static_cast<TextureDimension>(dimension), settings);
}
