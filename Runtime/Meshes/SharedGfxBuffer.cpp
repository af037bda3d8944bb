#include "Runtime/Meshes/SharedGfxBuffer.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include <new>

SharedGfxBuffer::SharedGfxBuffer(const GfxBufferDesc& desc)
    : ThreadSharedObject(kMemGeometry), m_Desc(desc)
{
    if (GfxDevice* device = GetGfxDevicePointer())
        m_Buffer = device->MakeGfxBuffer(desc, nullptr);
}

SharedGfxBuffer::~SharedGfxBuffer()
{
    if (m_Buffer != nullptr)
        if (GfxDevice* device = GetGfxDevicePointer())
            device->DestroyGfxBuffer(m_Buffer);
}

SharedGfxBuffer* SharedGfxBuffer::Create(const GfxBufferDesc& desc)
{
    void* memory = VELTA_MALLOC_ALIGNED(kMemGeometry, sizeof(SharedGfxBuffer), alignof(SharedGfxBuffer));
    return new (memory) SharedGfxBuffer(desc);
}

bool SharedGfxBuffer::FitsUnshared(const GfxBufferDesc& desc) const
{
    return RefCount() == 1 && m_Buffer != nullptr && m_Desc.size == desc.size &&
           m_Desc.target == desc.target && m_Desc.mode == desc.mode && m_Desc.stride == desc.stride;
}
