#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

#include "Runtime/Core/Log/LogAssert.h"

GfxDevice* CreateGfxDeviceMetal()
{
    ErrorString("Metal: the system offers no Metal device");
    return nullptr;
}
