#include "Runtime/Serialization/CachedBlockReader.h"

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Storage/Cache/CacheReaderBase.h"

#include <algorithm>

namespace
{
// Where the cursor points while the locked block is empty (at or past the end of the data),
// so that the reader never computes with null pointers.
std::uint8_t g_EmptyBlock[1];

// position + length > limit, without overflowing.
bool ExceedsLimit(std::uint64_t position, std::uint64_t length, std::uint64_t limit)
{
    return length > limit || position > limit - length;
}
} // namespace

CachedBlockReader::~CachedBlockReader()
{
    UnlockBlock();
}

void CachedBlockReader::InitRead(CacheReaderBase& cacher, std::uint64_t start, std::uint64_t size)
{
    UnlockBlock();
    m_Cacher = &cacher;
    m_Failed = 0;
    m_BlockSize = cacher.BlockSize();
    m_MinimumPosition = start;
    m_EndPosition = start + size;
    LockBlock(static_cast<int>(start / m_BlockSize));
    // The first block never exposes bytes beyond the object, so that the inline paths need no
    // range test of their own.
    const std::uint64_t blockStart = static_cast<std::uint64_t>(m_Block) * m_BlockSize;
    if (m_EndPosition >= blockStart &&
        m_EndPosition - blockStart < static_cast<std::uint64_t>(m_BlockEnd - m_BlockBegin))
        m_BlockEnd = m_BlockBegin + (m_EndPosition - blockStart);
    m_Cursor = m_BlockBegin;
    UpdateWindow();
    SeekBlock(start);
}

std::uint64_t CachedBlockReader::EndRead()
{
    const std::uint64_t position = GetPosition();
    LockRange(position, 0);
    UnlockBlock();
    return position;
}

void CachedBlockReader::LockBlock(int blockIndex)
{
    m_Cacher->LockCacheBlock(blockIndex, &m_BlockBegin, &m_BlockEnd);
    if (m_BlockBegin == nullptr)
        m_BlockBegin = m_BlockEnd = g_EmptyBlock;
    m_Block = blockIndex;
    m_Cursor = m_BlockBegin;
    UpdateWindow();
}

void CachedBlockReader::UnlockBlock()
{
    if (m_Block == -1 || m_Cacher == nullptr)
        return;
    m_Cacher->UnlockCacheBlock(m_Block);
    m_Cursor = m_BlockBegin = m_BlockEnd = g_EmptyBlock;
    m_Block = -1;
    UpdateWindow();
}

void CachedBlockReader::UpdateWindow()
{
    m_WindowStart = 0;
    m_WindowSize = 0;
    m_WindowData = m_BlockBegin;
    if (m_Block < 0 || m_Failed)
        return;
    const std::uint64_t blockStart = static_cast<std::uint64_t>(m_Block) * m_BlockSize;
    const std::uint64_t first = std::max(blockStart, m_MinimumPosition);
    const std::uint64_t end = std::min(
        blockStart + static_cast<std::uint64_t>(m_BlockEnd - m_BlockBegin), m_EndPosition);
    if (end <= first)
        return;
    m_WindowStart = first;
    m_WindowSize = end - first;
    m_WindowData = m_BlockBegin + (first - blockStart);
}

void CachedBlockReader::ReportCorruption()
{
    const basic_string message = "The file '" + m_Cacher->PathName() +
                                 "' is corrupted! Remove it and launch velta again!\n"
                                 "[Position out of bounds!]";
    VELTA_LOG_ENTRY(message, kLogFlagsCriticalError, 0);
    m_Failed = 1;
    UpdateWindow();
}

bool CachedBlockReader::LockRange(std::uint64_t position, std::uint64_t length)
{
    if (m_Failed)
        return false;
    // Three independent tests, each one logging: the first failing access may report up to
    // three times, and none after it.
    if (ExceedsLimit(position, length, m_Cacher->FileSize()))
        ReportCorruption();
    if (ExceedsLimit(position, length, m_EndPosition))
        ReportCorruption();
    if (position < m_MinimumPosition)
        ReportCorruption();
    return !m_Failed;
}

void CachedBlockReader::SeekBlock(std::uint64_t position)
{
    if (!LockRange(position, 0))
        return;
    const int blockIndex = static_cast<int>(position / m_BlockSize);
    if (blockIndex != m_Block)
    {
        if (m_Block != -1)
            m_Cacher->UnlockCacheBlock(m_Block);
        LockBlock(blockIndex);
    }
    const std::uint64_t offset = position - static_cast<std::uint64_t>(blockIndex) * m_BlockSize;
    const std::uint64_t available = static_cast<std::uint64_t>(m_BlockEnd - m_BlockBegin);
    m_Cursor = m_BlockBegin + std::min(offset, available);
}

void CachedBlockReader::Read(void* destination, std::size_t length)
{
    // Values wider than a block (8 bytes in blocks of 4) go the general way.
    if (length > m_BlockSize)
    {
        ReadRawSlow(destination, length);
        return;
    }
    const std::uint64_t position = GetPosition();
    if (!LockRange(position, length))
    {
        std::memset(destination, 0, length);
        return;
    }
    SeekBlock(position);
    std::uint8_t* bytes = static_cast<std::uint8_t*>(destination);
    const std::size_t inBlock = std::min(length, static_cast<std::size_t>(m_BlockEnd - m_Cursor));
    std::memcpy(bytes, m_Cursor, inBlock);
    if (inBlock == length)
    {
        m_Cursor += length;
        return;
    }
    SeekBlock(position + length);
    const std::size_t rest = length - inBlock;
    const std::size_t available = static_cast<std::size_t>(m_BlockEnd - m_BlockBegin);
    std::memcpy(bytes + inBlock, m_BlockBegin, std::min(rest, available));
    if (rest > available)
        std::memset(bytes + inBlock + available, 0, rest - available);
}

void CachedBlockReader::ReadRawSlow(void* destination, std::size_t length)
{
    if (length == 0)
        return;
    if (m_BlockEnd - m_Cursor >= static_cast<std::ptrdiff_t>(length))
    {
        std::memcpy(destination, m_Cursor, length);
        m_Cursor += length;
        return;
    }
    std::uint64_t position = GetPosition();
    if (!LockRange(position, length))
    {
        std::memset(destination, 0, length);
        return;
    }
    std::uint8_t* bytes = static_cast<std::uint8_t*>(destination);
    const std::uint64_t offsetInBlock = position % m_BlockSize;
    if (offsetInBlock != 0)
    {
        const std::size_t head =
            static_cast<std::size_t>(std::min<std::uint64_t>(length, m_BlockSize - offsetInBlock));
        Read(bytes, head);
        bytes += head;
        length -= head;
        position += head;
    }
    const std::uint64_t wholeBlocks =
        (std::min(m_Cacher->FileSize(), position + length) - position) / m_BlockSize;
    if (wholeBlocks > 0)
    {
        const std::uint64_t direct = wholeBlocks * m_BlockSize;
        m_Cacher->DirectRead(bytes, position, direct);
        bytes += direct;
        length -= static_cast<std::size_t>(direct);
        position += direct;
        // Lock the block after the copied run instead of letting the cursor run past the
        // locked block.
        SeekBlock(position);
    }
    while (length > 0)
    {
        const std::size_t piece =
            static_cast<std::size_t>(std::min<std::uint64_t>(length, m_BlockSize));
        Read(bytes, piece);
        bytes += piece;
        length -= piece;
    }
}

void CachedBlockReader::Skip(std::size_t length)
{
    if (m_BlockEnd - m_Cursor >= static_cast<std::ptrdiff_t>(length))
        m_Cursor += length;
    else
        SeekBlock(GetPosition() + length);
}

void CachedBlockReader::Align4()
{
    const std::uint64_t offset = static_cast<std::uint64_t>(m_Cursor - m_BlockBegin);
    const std::size_t padding =
        static_cast<std::size_t>(((offset + 3) & ~std::uint64_t(3)) - offset);
    Skip(padding);
}

template <class T>
T CachedBlockReader::ReadValueAt(std::uint64_t position)
{
    T value;
    const std::uint64_t blockStart = static_cast<std::uint64_t>(m_Block) * m_BlockSize;
    if (m_Block != -1 && position >= blockStart &&
        position - blockStart + sizeof(T) <= static_cast<std::uint64_t>(m_BlockEnd - m_BlockBegin))
    {
        m_Cursor = m_BlockBegin + (position - blockStart);
        std::memcpy(&value, m_Cursor, sizeof(T));
        m_Cursor += sizeof(T);
        return value;
    }
    SeekBlock(position);
    if (m_Failed)
    {
        std::memset(&value, 0, sizeof(T));
        return value;
    }
    Read(&value, sizeof(T));
    return value;
}

void CachedBlockReader::ReadByteAt(std::uint8_t* destination, std::uint64_t position)
{
    *destination = ReadValueAt<std::uint8_t>(position);
}

std::int16_t CachedBlockReader::ReadInt16At(std::uint64_t position)
{
    return ReadValueAt<std::int16_t>(position);
}

std::int32_t CachedBlockReader::ReadInt32At(std::uint64_t position)
{
    return ReadValueAt<std::int32_t>(position);
}

std::int64_t CachedBlockReader::ReadInt64At(std::uint64_t position)
{
    return ReadValueAt<std::int64_t>(position);
}
