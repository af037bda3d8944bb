// Vertex, index and compute buffers.
#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLDevice.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/metal/GfxBufferMetal.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

#include <cstring>

GfxBufferMetal::~GfxBufferMetal()
{
    Release(m_Buffer);
}

void GfxBufferMetal::Replace(MTLBuffer* buffer)
{
    Release(m_Buffer);
    m_Buffer = buffer;
    m_LastUse = 0;
}

GfxBuffer* GfxDeviceMetal::MakeGfxBuffer(const GfxBufferDesc& desc, const void* initialData)
{
    const NSUInteger length = desc.size == 0 ? 4 : desc.size;
    MTLBuffer* buffer = initialData != nullptr && desc.size != 0
                            ? m_Metal->newBufferWithBytes(initialData, length, MTLResourceStorageModeShared)
                            : m_Metal->newBufferWithLength(length, MTLResourceStorageModeShared);
    if (buffer == nullptr)
        ErrorString("Metal: could not create a buffer; draws from it are skipped");
    auto* result = new GfxBufferMetal(desc, buffer);
    RegisterBuffer(result);
    return result;
}

void* GfxDeviceMetal::BeginBufferWrite(GfxBuffer* buffer, std::uint32_t offset, std::uint32_t size)
{
    auto* metal = static_cast<GfxBufferMetal*>(buffer);
    if (metal == nullptr || metal->Buffer() == nullptr || offset > metal->Buffer()->length() ||
        size > metal->Buffer()->length() - offset)
        return nullptr;
    // Memory the GPU may still read is not overwritten: the buffer moves to new memory that
    // starts as a copy of the old.
    if (metal->LastUse() > m_CompletedSerial.load())
    {
        MTLBuffer* fresh = m_Metal->newBufferWithBytes(metal->Buffer()->contents(), metal->Buffer()->length(),
                                                       MTLResourceStorageModeShared);
        if (fresh == nullptr)
        {
            ErrorString("Metal: could not renew a buffer in use");
            return nullptr;
        }
        metal->Replace(fresh);
    }
    return static_cast<std::uint8_t*>(metal->Buffer()->contents()) + offset;
}

void GfxDeviceMetal::UnmapGfxBuffer(GfxBuffer*, std::uint32_t, std::uint32_t) {}

void GfxDeviceMetal::UpdateGfxBuffer(GfxBuffer* buffer, const void* data, std::uint32_t offset,
                                     std::uint32_t size)
{
    if (data == nullptr || size == 0)
        return;
    void* memory = BeginBufferWrite(buffer, offset, size);
    if (memory != nullptr)
        std::memcpy(memory, data, size);
}

void GfxDeviceMetal::DestroyGfxBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    UnregisterBuffer(buffer);
    delete static_cast<GfxBufferMetal*>(buffer);
}

DynamicVBO* GfxDeviceMetal::MakeDynamicVBO()
{
    return new GenericDynamicVBO(*this, kGfxBufferModeDynamic, 0, 0);
}

void* GfxDeviceMetal::NativeVertexBufferHandle(GfxBuffer* buffer) const
{
    return buffer != nullptr ? static_cast<GfxBufferMetal*>(buffer)->Buffer() : nullptr;
}

void* GfxDeviceMetal::NativeIndexBufferHandle(GfxBuffer* buffer) const
{
    return NativeVertexBufferHandle(buffer);
}

void GfxDeviceMetal::MakeComputeBuffer(ComputeBufferID id, std::uint32_t count, std::uint32_t stride,
                                       std::uint32_t)
{
    const std::uint64_t bytes = static_cast<std::uint64_t>(count) * stride;
    if (id == 0 || bytes == 0 || bytes > 0x7FFFFFFFu)
    {
        ErrorString("Metal: a compute buffer needs a count and stride of 1 to 2 GB in all");
        return;
    }
    MTLBuffer* buffer = m_Metal->newBufferWithLength(static_cast<NSUInteger>(bytes), MTLResourceStorageModeShared);
    if (buffer == nullptr)
    {
        ErrorString("Metal: could not create a compute buffer");
        return;
    }
    std::memset(buffer->contents(), 0, buffer->length());
    DropComputeBuffer(id);
    m_ComputeBuffers[id] = buffer;
}

void GfxDeviceMetal::DropComputeBuffer(ComputeBufferID id)
{
    const auto found = m_ComputeBuffers.find(id);
    if (found == m_ComputeBuffers.end())
        return;
    Release(found->second);
    m_ComputeBuffers.erase(found);
}

void GfxDeviceMetal::WriteComputeBuffer(ComputeBufferID id, const void* data, std::uint32_t size)
{
    const auto found = m_ComputeBuffers.find(id);
    if (found == m_ComputeBuffers.end() || data == nullptr)
        return;
    // The GPU must not be reading what is overwritten.
    SubmitAndWait();
    std::memcpy(found->second->contents(), data, std::min<std::size_t>(size, found->second->length()));
}

void GfxDeviceMetal::ReadComputeBuffer(ComputeBufferID id, void* destination, std::uint32_t size)
{
    const auto found = m_ComputeBuffers.find(id);
    if (found == m_ComputeBuffers.end() || destination == nullptr)
        return;
    SubmitAndWait();
    std::memcpy(destination, found->second->contents(), std::min<std::size_t>(size, found->second->length()));
}

void* GfxDeviceMetal::NativeComputeBufferHandle(ComputeBufferID id) const
{
    const auto found = m_ComputeBuffers.find(id);
    return found != m_ComputeBuffers.end() ? found->second : nullptr;
}
