#include "Runtime/Textures/TexelBuffer.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <cstring>

std::uint8_t* TexelBuffer::AllocateFilled(std::uint64_t size, int fill)
{
    if (size == 0 || size >= (std::uint64_t(1) << 40))
        return nullptr;
    void* memory = LabelAllocate(std::size_t(size), 32, kMemTexture,
                                 kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (memory != nullptr)
        std::memset(memory, fill, std::size_t(size));
    return static_cast<std::uint8_t*>(memory);
}

void TexelBuffer::FreeMemory(std::uint8_t* memory)
{
    if (memory != nullptr)
        LabelFree(memory, kMemTexture);
}

void TexelBuffer::Adopt(std::uint8_t* memory)
{
    Free();
    m_Data = memory;
}

void TexelBuffer::Free()
{
    FreeMemory(m_Data);
    m_Data = nullptr;
}
