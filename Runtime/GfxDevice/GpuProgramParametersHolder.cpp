#include "Runtime/GfxDevice/GpuProgramParametersHolder.h"

#include <new>

GpuProgramParametersHolder& GpuProgramParametersHolder::Init(void* memory)
{
    return *new (memory) GpuProgramParametersHolder();
}

void GpuProgramParametersHolder::Destroy(GpuProgramParametersHolder& holder)
{
    holder.~GpuProgramParametersHolder();
}

void GpuProgramParametersHolder::Reset(GpuProgramParametersHolder& holder)
{
    Destroy(holder);
    Init(&holder);
}

GpuProgramParameters& GpuProgramParametersHolder::CreateOwned()
{
    return GpuProgramParameters::Create(m_Owned);
}
