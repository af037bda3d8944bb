#pragma once

#include "Runtime/Serialization/TransferMetaFlags.h"

#include <cstdint>

class TypeTreeBuildTransfer;
class TypeTreeSafeReadTransfer;

// Typeless data: a large byte payload stored as its count (int32) and its raw bytes, then zeros
// up to a multiple of 4; type trees describe it as an array of "UInt8" of type "TypelessData".
// It is transferred in two steps, so that the object can size its buffer once the count is
// known:
//
//     std::uint32_t count = m_Pixels.size();
//     TransferTypelessData(transfer, count, "image data", 1);
//     if constexpr (TransferFunction::IsReading())
//         m_Pixels.Resize(count);
//     TransferTypelessDataBytes(transfer, count, m_Pixels.data());
//
// A buffer that is null when reading makes the bytes be skipped.

void TransferTypelessData(TypeTreeBuildTransfer& transfer, std::uint32_t& count, const char* name,
                          TransferMetaFlags metaFlags);
void TransferTypelessDataBytes(TypeTreeBuildTransfer& transfer, std::uint32_t count, void* data);
// An absent field reads as count 0.
void TransferTypelessData(TypeTreeSafeReadTransfer& transfer, std::uint32_t& count,
                          const char* name, TransferMetaFlags metaFlags);
// The bytes right after the stored count, without alignment.
void TransferTypelessDataBytes(TypeTreeSafeReadTransfer& transfer, std::uint32_t count, void* data);

// The stream transfers and the reference remap, which has nothing to visit.
template <class TransferFunction>
void TransferTypelessData(TransferFunction& transfer, std::uint32_t& count, const char* /*name*/,
                          TransferMetaFlags /*metaFlags*/)
{
    if constexpr (TransferFunction::IsWriting())
    {
        transfer.WriteArraySize(static_cast<std::int32_t>(count));
    }
    else if constexpr (TransferFunction::IsReading())
    {
        std::int32_t stored = 0;
        transfer.ReadArraySize(stored);
        count = stored > 0 ? static_cast<std::uint32_t>(stored) : 0;
        // The object sizes its buffer from the count: a count beyond the readable data is
        // reported as corrupted data and read as 0, so that it cannot make the object allocate
        // for bytes that are not there.
        auto& reader = transfer.GetCachedReader();
        if (count != 0 && !reader.LockRange(reader.GetPosition(), count))
            count = 0;
    }
}

template <class TransferFunction>
void TransferTypelessDataBytes(TransferFunction& transfer, std::uint32_t count, void* data)
{
    if constexpr (TransferFunction::IsWriting())
        transfer.WriteBytesAligned(count, data);
    else if constexpr (TransferFunction::IsReading())
        transfer.ReadBytesAligned(count, data);
}
