#include "Runtime/Serialization/CachedBlockWriter.h"

#include "Runtime/Storage/Cache/CacheWriterBase.h"

#include <algorithm>

void CachedBlockWriter::InitWrite(CacheWriterBase& writer)
{
    m_Writer = &writer;
    m_BlockSize = writer.BlockSize();
    LockBlock(0);
}

bool CachedBlockWriter::CompleteWriting()
{
    const std::uint64_t size = GetPosition();
    if (m_Block != -1)
        m_Writer->UnlockCacheBlock(m_Block);
    m_Block = -1;
    m_Cursor = m_BlockBegin = m_BlockEnd = nullptr;
    return m_Writer->CompleteWriting(size);
}

void CachedBlockWriter::LockBlock(int blockIndex)
{
    m_Writer->LockCacheBlock(blockIndex, &m_BlockBegin, &m_BlockEnd);
    m_Block = blockIndex;
    m_Cursor = m_BlockBegin;
}

void CachedBlockWriter::SeekBlock(std::uint64_t position)
{
    const int blockIndex = static_cast<int>(position / m_BlockSize);
    if (blockIndex != m_Block)
    {
        m_Writer->UnlockCacheBlock(m_Block);
        LockBlock(blockIndex);
    }
    m_Cursor = m_BlockBegin + (position - static_cast<std::uint64_t>(blockIndex) * m_BlockSize);
}

void CachedBlockWriter::Write(const void* source, std::size_t length)
{
    // Values wider than a block (8 bytes in blocks of 4) go the general way.
    if (length > m_BlockSize)
    {
        WriteRaw(source, length);
        return;
    }
    const std::uint64_t position = GetPosition();
    const std::uint8_t* bytes = static_cast<const std::uint8_t*>(source);
    const std::size_t inBlock = std::min(length, static_cast<std::size_t>(m_BlockEnd - m_Cursor));
    std::memcpy(m_Cursor, bytes, inBlock);
    SeekBlock(position + length);
    if (inBlock < length)
        std::memcpy(m_BlockBegin, bytes + inBlock, length - inBlock);
}

void CachedBlockWriter::WriteRaw(const void* source, std::size_t length)
{
    if (length == 0)
        return;
    if (m_BlockEnd - m_Cursor > static_cast<std::ptrdiff_t>(length))
    {
        std::memcpy(m_Cursor, source, length);
        m_Cursor += length;
        return;
    }
    const std::uint8_t* bytes = static_cast<const std::uint8_t*>(source);
    while (length > 0)
    {
        const std::size_t piece =
            static_cast<std::size_t>(std::min<std::uint64_t>(length, m_BlockSize));
        Write(bytes, piece);
        bytes += piece;
        length -= piece;
    }
}

void CachedBlockWriter::Align4()
{
    const std::size_t offset = static_cast<std::size_t>(m_Cursor - m_BlockBegin);
    std::size_t count = ((offset + 3) & ~std::size_t(3)) - offset;
    const std::uint8_t zero = 0;
    for (; count > 0; --count)
    {
        if (m_BlockEnd - m_Cursor > 1)
            *m_Cursor++ = 0;
        else
            Write(&zero, 1);
    }
}
