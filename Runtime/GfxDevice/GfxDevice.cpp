#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
GfxDevice* s_GfxDevice = nullptr;
} // namespace

bool IsGfxDeviceCreated()
{
    return s_GfxDevice != nullptr;
}

GfxDevice* GetGfxDevicePointer()
{
    return s_GfxDevice;
}

void SetGfxDevice(GfxDevice* device)
{
    s_GfxDevice = device;
}
