#include "Runtime/GfxDevice/opengles/ConstantBuffersGLES.h"

#include "Runtime/GfxDevice/opengles/BufferPoolGLES.h"

#include <cstring>

std::uint32_t ConstantBuffersGLES::Key(int nameId, int size)
{
    return (static_cast<std::uint32_t>(nameId) & 0xFFFFu) | (static_cast<std::uint32_t>(size) << 16);
}

int ConstantBuffersGLES::Find(int nameId, int size) const
{
    const std::uint32_t key = Key(nameId, size);
    for (std::size_t i = 0; i < m_Keys.size(); ++i)
        if (m_Keys[i] == key)
            return static_cast<int>(i);
    return -1;
}

int ConstantBuffersGLES::FindOrCreate(int nameId, int size, const void* initialData)
{
    if (size <= 0)
        return -1;
    const int found = Find(nameId, size);
    if (found >= 0)
    {
        if (initialData != nullptr)
        {
            std::memcpy(m_Records[found].data.data(), initialData, static_cast<std::size_t>(size));
            m_Records[found].dirty = true;
        }
        return found;
    }
    Record record;
    record.data.assign(static_cast<std::size_t>(size), 0);
    if (initialData != nullptr)
        std::memcpy(record.data.data(), initialData, static_cast<std::size_t>(size));
    record.buffer = m_Pool.AcquireBuffer(size, kBufferUniformData, false);
    m_Records.push_back(std::move(record));
    m_Keys.push_back(Key(nameId, size));
    return static_cast<int>(m_Records.size() - 1);
}

int ConstantBuffersGLES::SetBinding(int nameId, int slot, int size)
{
    const int index = Find(nameId, size);
    if (index >= 0 && slot >= 0)
        m_Records[index].slot = slot;
    return index;
}

void ConstantBuffersGLES::ResetBindings()
{
    for (Record& record : m_Records)
        record.slot = -1;
}

void ConstantBuffersGLES::SetData(int index, int offset, const void* data, int size)
{
    if (index < 0 || index >= static_cast<int>(m_Records.size()) || offset < 0 || size <= 0)
        return;
    Record& record = m_Records[index];
    if (static_cast<std::size_t>(offset) + static_cast<std::size_t>(size) > record.data.size())
        return;
    std::uint8_t* target = record.data.data() + offset;
    if (std::memcmp(target, data, static_cast<std::size_t>(size)) == 0)
        return;
    std::memcpy(target, data, static_cast<std::size_t>(size));
    record.dirty = true;
}

void ConstantBuffersGLES::UploadAndBind(CallLayerGLES& layer)
{
    for (Record& record : m_Records)
    {
        if (!record.dirty || record.buffer == nullptr)
            continue;
        const auto size = static_cast<std::int64_t>(record.data.size());
        if (record.buffer->IsInFlight())
        {
            m_Pool.ReleaseBuffer(record.buffer);
            record.buffer = m_Pool.AcquireBuffer(size, kBufferUniformData, false);
        }
        record.buffer->Upload(0, size, record.data.data());
        record.dirty = false;
    }
    for (Record& record : m_Records)
        if (record.slot >= 0 && record.buffer != nullptr)
            layer.BindUniformBufferBase(record.slot, record.buffer->Name());
}

void ConstantBuffersGLES::MarkAllUsed()
{
    for (Record& record : m_Records)
        if (record.buffer != nullptr && record.slot >= 0)
            record.buffer->MarkUsed();
}

void ConstantBuffersGLES::Clear()
{
    for (Record& record : m_Records)
        m_Pool.ReleaseBuffer(record.buffer);
    m_Records.clear();
    m_Keys.clear();
}
