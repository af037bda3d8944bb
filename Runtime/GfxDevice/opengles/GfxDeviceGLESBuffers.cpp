#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/VertexDeclarationCacheGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"

// Vertex and index buffers, vertex declarations and the streaming buffer of the GL ES device.
namespace
{
// Write, invalidate buffer, flush explicit, unsynchronized / without the invalidation.
constexpr GLbitfield kMapRenameAccess = 0x3A;
constexpr GLbitfield kMapAppendAccess = 0x32;
} // namespace

GfxBuffer* GfxDeviceGLES::MakeGfxBuffer(const GfxBufferDesc& desc, const void* initialData)
{
    auto* buffer = new BufferGLES(desc);
    buffer->EnsureStorage(desc.size);
    if (initialData != nullptr && buffer->Data() != nullptr)
        buffer->Data()->Upload(0, desc.size, initialData);
    RegisterBuffer(buffer);
    return buffer;
}

void GfxDeviceGLES::DestroyGfxBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    UnregisterBuffer(buffer);
    delete static_cast<BufferGLES*>(buffer);
}

void GfxDeviceGLES::UpdateGfxBuffer(GfxBuffer* buffer, const void* data, std::uint32_t offset,
                                    std::uint32_t size)
{
    auto* gles = static_cast<BufferGLES*>(buffer);
    if (gles == nullptr || data == nullptr)
        return;
    const std::uint32_t total = gles->GetDesc().size;
    if (offset > total)
        return;
    if (size == 0 || size > total - offset)
        size = total - offset;
    gles->EnsureStorage(total);
    if (gles->Data() != nullptr)
        gles->Data()->Upload(offset, size, data);
}

void* GfxDeviceGLES::BeginBufferWrite(GfxBuffer* buffer, std::uint32_t offset, std::uint32_t size)
{
    auto* gles = static_cast<BufferGLES*>(buffer);
    if (gles == nullptr)
        return nullptr;
    const GfxBufferDesc& desc = gles->GetDesc();
    if (offset > desc.size)
        return nullptr;
    if (size == 0 || size > desc.size - offset)
        size = desc.size - offset;
    if (GetGraphicsCaps().gles.hasMapBufferRange)
    {
        GLbitfield access = 0;
        if (desc.mode == kGfxBufferModeDynamic)
        {
            gles->EnsureStorage(std::int64_t(offset) + size);
            access = kMapRenameAccess;
        }
        else if (desc.mode == kGfxBufferModeStream)
        {
            if (offset == 0)
                gles->EnsureStorage(desc.size);
            access = kMapAppendAccess;
        }
        else
        {
            return nullptr;
        }
        if (gles->Data() == nullptr)
            return nullptr;
        void* mapping = gles->Data()->Map(offset, size, access);
        if (mapping == nullptr)
            return nullptr;
        gles->mapped = true;
        gles->writeOffset = offset;
        return mapping;
    }
    gles->mapped = false;
    gles->staging.resize(desc.size);
    gles->writeOffset = offset;
    return gles->staging.data() + offset;
}

void GfxDeviceGLES::UnmapGfxBuffer(GfxBuffer* buffer, std::uint32_t, std::uint32_t bytesWritten)
{
    auto* gles = static_cast<BufferGLES*>(buffer);
    if (gles == nullptr)
        return;
    if (gles->mapped)
    {
        if (gles->Data() != nullptr)
        {
            gles->Data()->FlushMapped(0, bytesWritten);
            gles->Data()->Unmap();
        }
        gles->mapped = false;
        return;
    }
    const std::uint64_t end = gles->writeOffset + bytesWritten;
    if (end > gles->staging.size())
        return;
    gles->EnsureStorage(static_cast<std::int64_t>(end));
    if (gles->Data() != nullptr && bytesWritten != 0)
        gles->Data()->Upload(gles->writeOffset, bytesWritten,
                             gles->staging.data() + gles->writeOffset);
    if (gles->GetDesc().mode == kGfxBufferModeImmutable)
        std::vector<std::uint8_t>().swap(gles->staging);
}

VertexDeclaration* GfxDeviceGLES::LookupVertexDeclaration(const VertexChannelsInfo& channels)
{
    return m_VertexDeclarations->Lookup(channels);
}

DynamicVBO* GfxDeviceGLES::MakeDynamicVBO()
{
    // Every chunk takes a buffer of its own (mode 1): the capability that would share large
    // buffers between the chunks of a frame stays off on GL ES.
    return new GenericDynamicVBO(*this, kGfxBufferModeDynamic, 0, 0);
}
