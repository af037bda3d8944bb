#include "Runtime/Shaders/ComputeBuffer.h"

#include "Runtime/GfxDevice/GfxDevice.h"

#include <algorithm>

ComputeBuffer::ComputeBuffer(std::uint64_t count, std::uint64_t stride, std::uint32_t type)
    : m_Count(count), m_Stride(stride), m_Type(type)
{
    CreateDeviceBuffer();
}

ComputeBuffer::~ComputeBuffer()
{
    ReleaseDeviceBuffer();
}

void ComputeBuffer::CreateDeviceBuffer()
{
    GfxDevice* underlying = GetUnderlyingGfxDevicePointer();
    GfxDevice* device = GetGfxDevicePointer();
    if (underlying == nullptr || device == nullptr)
        return;
    m_BufferId = underlying->AllocateComputeBufferId();
    device->MakeComputeBuffer(m_BufferId, static_cast<std::uint32_t>(m_Count),
                              static_cast<std::uint32_t>(m_Stride), m_Type);
}

void ComputeBuffer::ReleaseDeviceBuffer()
{
    if (m_BufferId == 0)
        return;
    if (GfxDevice* device = GetGfxDevicePointer())
        device->DropComputeBuffer(m_BufferId);
    if (GfxDevice* underlying = GetUnderlyingGfxDevicePointer())
        underlying->ReleaseComputeBufferId(m_BufferId);
    m_BufferId = 0;
}

void ComputeBuffer::SetData(const void* data, std::uint64_t bytes)
{
    if (data == nullptr || bytes == 0 || m_BufferId == 0)
        return;
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    const std::uint64_t sent =
        m_Stride == 0 ? 0 : m_Stride * (std::min(m_Count * m_Stride, bytes) / m_Stride);
    device->WriteComputeBuffer(m_BufferId, data, static_cast<std::uint32_t>(sent));
}

void ComputeBuffer::GetData(void* destination, std::uint64_t bytes) const
{
    if (destination == nullptr || bytes == 0 || m_BufferId == 0)
        return;
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    const std::uint64_t read =
        m_Stride == 0 ? 0 : m_Stride * (std::min(m_Count * m_Stride, bytes) / m_Stride);
    device->ReadComputeBuffer(m_BufferId, destination, static_cast<std::uint32_t>(read));
}

void ComputeBuffer::SetCounterValue(std::uint32_t value)
{
    if (m_BufferId == 0 || !HasCounter())
        return;
    if (GfxDevice* device = GetGfxDevicePointer())
        device->SetComputeBufferCounter(m_BufferId, value);
}

void ComputeBuffer::CopyCount(const ComputeBuffer* source, const ComputeBuffer* destination,
                              std::uint32_t destinationOffset)
{
    if (source == nullptr || destination == nullptr || source->m_BufferId == 0 ||
        destination->m_BufferId == 0 || !source->HasCounter())
        return;
    if (GfxDevice* device = GetGfxDevicePointer())
        device->CopyComputeBufferCounter(source->m_BufferId, destination->m_BufferId,
                                         destinationOffset);
}
