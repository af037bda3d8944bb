#include "Runtime/Shadows/ShadowMapJobHeader.h"

#include "Runtime/GI/SharedLightData.h"
#include "Runtime/Shadows/ShadowCasterCulling.h"

ShadowMapJobHeader::ShadowMapJobHeader(SharedLightData& sharedLight, const ShadowCullData& cull)
    : ThreadSharedObject(), light(&sharedLight), cullData(cull), casterBounds(EmptyBounds()),
      tightCasterBounds(EmptyBounds())
{
    light->Retain();
    for (int k = 0; k < kMaxCascades; ++k)
        worldToShadow[k].SetZero();
}

ShadowMapJobHeader::~ShadowMapJobHeader()
{
    light->Release();
}
