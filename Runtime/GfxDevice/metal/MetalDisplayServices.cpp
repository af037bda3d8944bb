#include "Runtime/GfxDevice/metal/MetalDisplayServices.h"

namespace
{
MetalDisplayServices s_Services;
} // namespace

void SetMetalDisplayServices(const MetalDisplayServices& services)
{
    s_Services = services;
}

const MetalDisplayServices& GetMetalDisplayServices()
{
    return s_Services;
}
