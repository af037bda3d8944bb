#include "Runtime/Serialization/Blob/BlobWriteTransfer.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <algorithm>

namespace
{
bool TargetHas64BitPointers(std::int32_t targetPlatform)
{
    return targetPlatform == 19 || targetPlatform == 24 || targetPlatform == 25 ||
           targetPlatform == -2;
}

std::uint64_t RaiseToAlignment(std::uint64_t value, std::uint64_t alignment)
{
    if (alignment == 0)
        return value;
    return value + ((0 - value) & (alignment - 1));
}
} // namespace

BlobWriteTransfer::BlobWriteTransfer(dynamic_array<std::uint8_t>& output, TransferFlags flags,
                                     std::int32_t targetPlatform)
    : TransferBase(flags), m_Output(output), m_TargetPlatform(targetPlatform), m_TopLevel(true),
      m_FoldDuplicates(false), m_64BitPointers(TargetHas64BitPointers(targetPlatform)),
      m_Swap((flags & kTransferSwapEndianess) != 0), m_Failed(false), m_Blocks(kMemDynamicArray)
{
}

void BlobWriteTransfer::PushBlock(std::uint64_t size, const void* source, std::uint64_t alignment)
{
    const std::uint64_t offset = RaiseToAlignment(m_Output.size(), alignment);
    m_Blocks.PushBack(Block{offset, 0, source, size});
    GrowOutput(offset + size);
    m_TopLevel = false;
}

void BlobWriteTransfer::PopBlock()
{
    if (!m_Blocks.empty())
        m_Blocks.Resize(m_Blocks.size() - 1);
}

void BlobWriteTransfer::AlignCursor(std::uint64_t mask)
{
    if (m_Blocks.empty())
        return;
    Block& top = m_Blocks.back();
    top.cursor += (0 - (top.offset + top.cursor)) & mask;
}

void BlobWriteTransfer::AdvanceCursor(std::uint64_t bytes)
{
    if (!m_Blocks.empty())
        m_Blocks.back().cursor += bytes;
}

std::uint64_t BlobWriteTransfer::Cursor() const
{
    return m_Blocks.empty() ? 0 : m_Blocks.back().cursor;
}

void BlobWriteTransfer::WriteOffsetPtr(bool nonNull, BlobPointerRecord* record,
                                       std::uint64_t alignment)
{
    m_TopLevel = nonNull;
    const std::uint64_t outputSize = m_Output.size();
    const std::uint64_t target = RaiseToAlignment(outputSize, alignment);
    std::uint64_t position = 0;
    if (ReserveInTopBlock(PointerSize(), position))
        WritePointerValue(position, nonNull ? target - position : 0);
    if (record != nullptr)
    {
        if (nonNull)
            *record = BlobPointerRecord{position, target, outputSize};
        else
            *record = BlobPointerRecord{kBlobNullPointerRecord, kBlobNullPointerRecord,
                                        kBlobNullPointerRecord};
    }
    AdvanceCursor(PointerSize());
}

void BlobWriteTransfer::WritePointerValue(std::uint64_t position, std::uint64_t value)
{
    const std::size_t width = static_cast<std::size_t>(PointerSize());
    if (position > m_Output.size() || m_Output.size() - position < width)
    {
        m_Failed = true;
        return;
    }
    unsigned char bytes[8];
    if (m_64BitPointers)
    {
        std::memcpy(bytes, &value, 8);
    }
    else
    {
        const auto low = static_cast<std::uint32_t>(value);
        std::memcpy(bytes, &low, 4);
    }
    if (m_Swap)
        ReverseBytes(bytes, width);
    std::memcpy(m_Output.data() + position, bytes, width);
}

void BlobWriteTransfer::FoldDuplicate(const BlobPointerRecord& record, std::uint64_t step)
{
    if (!m_FoldDuplicates || record.targetOffset == kBlobNullPointerRecord ||
        record.targetOffset == 0 || record.targetOffset > m_Output.size())
        return;
    // A step of 0 would never advance the search.
    step = std::max<std::uint64_t>(step, 1);
    const std::uint64_t target = record.targetOffset;
    const std::uint64_t length = m_Output.size() - target;
    const std::uint8_t* bytes = m_Output.data();
    for (std::uint64_t candidate = 0; candidate < target; candidate += step)
    {
        if (std::memcmp(bytes + candidate, bytes + target, length) == 0)
        {
            WritePointerValue(record.pointerPosition, candidate - record.pointerPosition);
            m_Output.Resize(record.outputSizeBeforeTarget);
            return;
        }
    }
}

void BlobWriteTransfer::ReverseBytes(unsigned char* bytes, std::size_t count)
{
    std::reverse(bytes, bytes + count);
}

void BlobWriteTransfer::WriteAtCursor(const unsigned char* bytes, std::size_t count)
{
    std::uint64_t position = 0;
    if (ReserveInTopBlock(count, position))
        std::memcpy(m_Output.data() + position, bytes, count);
    AdvanceCursor(count);
}

bool BlobWriteTransfer::ReserveInTopBlock(std::uint64_t count, std::uint64_t& position)
{
    if (m_Blocks.empty())
    {
        m_Failed = true;
        return false;
    }
    const Block& top = m_Blocks.back();
    if (top.cursor > top.size || top.size - top.cursor < count)
    {
        m_Failed = true;
        return false;
    }
    position = top.offset + top.cursor;
    return true;
}

void BlobWriteTransfer::GrowOutput(std::uint64_t size)
{
    const std::size_t oldSize = m_Output.size();
    if (size <= oldSize)
        return;
    m_Output.Resize(static_cast<std::size_t>(size));
    std::memset(m_Output.data() + oldSize, 0, static_cast<std::size_t>(size) - oldSize);
}
