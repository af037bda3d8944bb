#include "Runtime/GI/LightEvents.h"

#include "Runtime/Camera/Culling/ActiveLight.h"
#include "Runtime/Camera/RenderLoopState.h"
#include "Runtime/GI/LightCulling.h"
#include "Runtime/GI/SharedLightData.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Services/RenderingCommandBuffer.h"

std::int32_t WholeShadowMapEventMask(std::int32_t lightType)
{
    if (lightType == kLightPoint)
        return 63;
    if (lightType == kLightSpot)
        return kLightEventMaskSpot;
    return 0x3C0;
}

void InvokeLightEvent(const SharedLightData& light, int event, std::int32_t mask)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    RenderLoopState state;
    light.GetLightEvents().ExecuteEvent(event, mask, *device, state);
}

void CleanupShadowedLightEvents(const ActiveLights& lights)
{
    for (const ActiveLight& light : lights.lights)
        if (light.shadowCasterIndex != -1 && light.light != nullptr)
            LightDataOf(light).GetLightEvents().CleanupAfterExecution();
}
