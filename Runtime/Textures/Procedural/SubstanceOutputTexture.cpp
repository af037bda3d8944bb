#include "Runtime/Textures/Procedural/SubstanceOutputTexture.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

void* SubstanceKitAllocate(std::size_t size)
{
    return VELTA_MALLOC_ALIGNED(kMemSubstance, size, 16);
}

void SubstanceKitFree(void* pixels)
{
    if (pixels != nullptr)
        VELTA_FREE(kMemSubstance, pixels);
}
