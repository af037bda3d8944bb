#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class CacheReaderBase;

// The reading side of every binary read transfer. It keeps exactly one block of its cacher
// locked from InitRead to EndRead and may touch only the byte range it was bound to.
//
// Reads never fault: the first access outside the range (or the cacher's data) logs the
// corrupted-file message and puts the reader into a failed state for the rest of the read,
// in which every slow-path read gives zeros and does not move; the caller sees the short read
// when it compares the position EndRead returns with the object's end.
//
// Positions count from the start of the cacher's data.
class CachedBlockReader
{
public:
    CachedBlockReader() = default;
    CachedBlockReader(const CachedBlockReader&) = delete;
    CachedBlockReader& operator=(const CachedBlockReader&) = delete;
    // Unlocks the block when EndRead was not called.
    ~CachedBlockReader();

    // Binds the reader to [start, start + size) of the cacher and positions it at start.
    void InitRead(CacheReaderBase& cacher, std::uint64_t start, std::uint64_t size);
    // Range-tests the final position, unlocks the block and returns the position reached.
    std::uint64_t EndRead();

    std::uint64_t GetPosition() const
    {
        return static_cast<std::uint64_t>(m_Block) * m_BlockSize +
               static_cast<std::uint64_t>(m_Cursor - m_BlockBegin);
    }
    bool HasFailed() const { return m_Failed != 0; }
    std::uint64_t GetEndPosition() const { return m_EndPosition; }

    // Makes position current, switching the locked block when needed.
    void SeekBlock(std::uint64_t position);
    // A copy of at most one block size; zeros on failure.
    void Read(void* destination, std::size_t length);
    // A copy of any length; whole blocks are read straight from the cacher.
    void ReadRawSlow(void* destination, std::size_t length);
    void Skip(std::size_t length);
    // Advances to the next multiple of 4.
    void Align4();
    // The range test behind every slow-path access: false (after logging, on the first
    // failure only) when [position, position + length) is outside the readable range.
    bool LockRange(std::uint64_t position, std::uint64_t length);

    // A value of fixed width at the cursor: loaded in place when it lies in the locked block.
    template <class T>
    void ReadValue(T& value)
    {
        if (m_BlockEnd - m_Cursor >= static_cast<std::ptrdiff_t>(sizeof(T)))
        {
            std::memcpy(&value, m_Cursor, sizeof(T));
            m_Cursor += sizeof(T);
        }
        else
        {
            Read(&value, sizeof(T));
        }
    }

    void ReadRaw(void* destination, std::size_t length)
    {
        if (m_BlockEnd - m_Cursor >= static_cast<std::ptrdiff_t>(length))
        {
            std::memcpy(destination, m_Cursor, length);
            m_Cursor += length;
        }
        else
        {
            ReadRawSlow(destination, length);
        }
    }

    // Copies [position, position + length) when it lies in the locked block and the readable
    // range, leaving the reader after it, and returns true; otherwise changes nothing and
    // returns false (the caller takes the slow path, which seeks, range-tests and reports).
    bool ReadInLockedBlock(std::uint64_t position, void* destination, std::size_t length)
    {
        const std::uint64_t offset = position - m_WindowStart;
        if (offset > m_WindowSize || m_WindowSize - offset < length)
            return false;
        m_Cursor = m_WindowData + offset;
        std::memcpy(destination, m_Cursor, length);
        m_Cursor += length;
        return true;
    }

    void ReadByte(std::uint8_t* destination) { ReadValue(*destination); }
    void Read8(std::uint64_t* destination) { ReadValue(*destination); }

    // Values at an absolute position, for the type-tree-guided reader.
    void ReadByteAt(std::uint8_t* destination, std::uint64_t position);
    std::int16_t ReadInt16At(std::uint64_t position);
    std::int32_t ReadInt32At(std::uint64_t position);
    std::int64_t ReadInt64At(std::uint64_t position);

private:
    template <class T>
    T ReadValueAt(std::uint64_t position);
    void LockBlock(int blockIndex);
    void UnlockBlock();
    void ReportCorruption();
    // The part of the locked block inside the readable range; empty once the read failed.
    void UpdateWindow();

    std::uint8_t* m_Cursor = nullptr;
    std::uint8_t* m_BlockBegin = nullptr;
    std::uint8_t* m_BlockEnd = nullptr;
    CacheReaderBase* m_Cacher = nullptr;
    int m_Block = -1;
    std::uint64_t m_BlockSize = 0;
    std::uint64_t m_MinimumPosition = 0;
    std::uint64_t m_EndPosition = 0;
    std::uint8_t m_Failed = 0;
    std::uint8_t* m_WindowData = nullptr;
    std::uint64_t m_WindowStart = 0;
    std::uint64_t m_WindowSize = 0;
};
