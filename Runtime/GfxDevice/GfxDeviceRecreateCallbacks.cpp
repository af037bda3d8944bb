#include "Runtime/GfxDevice/GfxDeviceRecreateCallbacks.h"

#include "Runtime/Textures/RenderTexture.h"

CallbackArray<>& GetGfxDeviceRecreateCallbacks()
{
    static CallbackArray<> callbacks;
    return callbacks;
}

void NotifyGfxDeviceResourcesRecreated()
{
    ReleaseAllRenderTextures();
    GetGfxDeviceRecreateCallbacks().Invoke();
}
