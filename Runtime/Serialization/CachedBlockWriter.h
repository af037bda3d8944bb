#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class CacheWriterBase;

// The writing side of every binary write transfer: writes through one locked block of its
// writer at a time, moving to the next block when one is full.
class CachedBlockWriter
{
public:
    CachedBlockWriter() = default;
    CachedBlockWriter(const CachedBlockWriter&) = delete;
    CachedBlockWriter& operator=(const CachedBlockWriter&) = delete;

    // Locks block 0 and positions at 0.
    void InitWrite(CacheWriterBase& writer);
    // Unlocks the current block and asks the writer to finish at the current position.
    bool CompleteWriting();

    std::uint64_t GetPosition() const
    {
        return static_cast<std::uint64_t>(m_Block) * m_BlockSize +
               static_cast<std::uint64_t>(m_Cursor - m_BlockBegin);
    }

    // A copy of at most one block size. A write that ends exactly at a block end moves the
    // writer onto the next block.
    void Write(const void* source, std::size_t length);
    // A copy of any length.
    void WriteRaw(const void* source, std::size_t length);
    // Zero bytes up to the next multiple of 4.
    void Align4();
    void SeekBlock(std::uint64_t position);
    void WriteByte(std::uint8_t value) { WriteValue(value); }

    // A value of fixed width: stored in place while it leaves room in the locked block.
    template <class T>
    void WriteValue(const T& value)
    {
        if (m_BlockEnd - m_Cursor > static_cast<std::ptrdiff_t>(sizeof(T)))
        {
            std::memcpy(m_Cursor, &value, sizeof(T));
            m_Cursor += sizeof(T);
        }
        else
        {
            Write(&value, sizeof(T));
        }
    }

private:
    void LockBlock(int blockIndex);

    std::uint8_t* m_Cursor = nullptr;
    std::uint8_t* m_BlockBegin = nullptr;
    std::uint8_t* m_BlockEnd = nullptr;
    int m_Block = -1;
    CacheWriterBase* m_Writer = nullptr;
    std::uint64_t m_BlockSize = 0;
};
