#include "Runtime/GfxDevice/GpuProgramFactory.h"

namespace
{
GpuProgramFactory s_Factories[kGpuProgramFamilyCount] = {};
} // namespace

void RegisterGpuProgramFactory(GpuProgramFamily family, GpuProgramFactory factory)
{
    if (family >= 0 && family < kGpuProgramFamilyCount)
        s_Factories[family] = factory;
}

GpuProgramFactory GetGpuProgramFactory(GpuProgramFamily family)
{
    return family >= 0 && family < kGpuProgramFamilyCount ? s_Factories[family] : nullptr;
}
