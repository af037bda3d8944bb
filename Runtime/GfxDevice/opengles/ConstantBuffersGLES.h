#pragma once

#include <cstdint>
#include <vector>

class BufferPoolGLES;
class CallLayerGLES;
class DataBufferGLES;

// The device's uniform buffers: CPU copies that reach GL only when their bytes changed, each
// in a pooled GL buffer, bound at the slot a program's block asks for. GL thread only.
class ConstantBuffersGLES
{
public:
    explicit ConstantBuffersGLES(BufferPoolGLES& pool) : m_Pool(pool) {}
    ~ConstantBuffersGLES() { Clear(); }
    ConstantBuffersGLES(const ConstantBuffersGLES&) = delete;
    ConstantBuffersGLES& operator=(const ConstantBuffersGLES&) = delete;

    // The record for the block name id and size, made (zeroed, or from initialData) on first
    // use; given initialData replaces the contents of an existing record.
    int FindOrCreate(int nameId, int size, const void* initialData);
    int Find(int nameId, int size) const;
    // Sets the slot of the matching record (negative slots are ignored); its index or -1.
    int SetBinding(int nameId, int slot, int size);
    void ResetBindings();
    // Writes bytes into the CPU copy; the record turns dirty only when they differ.
    void SetData(int index, int offset, const void* data, int size);
    // Uploads every dirty record (into a fresh buffer when its own is still in flight) and
    // binds every record that has a slot.
    void UploadAndBind(CallLayerGLES& layer);
    void MarkAllUsed();
    // Releases every buffer to the pool and forgets the records.
    void Clear();

    bool IsDirty(int index) const { return m_Records[index].dirty; }
    DataBufferGLES* Buffer(int index) const { return m_Records[index].buffer; }
    // The CPU copy of a record.
    const std::vector<std::uint8_t>& Data(int index) const { return m_Records[index].data; }
    std::size_t Count() const { return m_Records.size(); }

private:
    struct Record
    {
        std::vector<std::uint8_t> data;
        DataBufferGLES* buffer = nullptr;
        int slot = -1;
        bool dirty = true;
    };

    static std::uint32_t Key(int nameId, int size);

    BufferPoolGLES& m_Pool;
    std::vector<Record> m_Records;
    std::vector<std::uint32_t> m_Keys;
};
