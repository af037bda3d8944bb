#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TransferBase.h"
#include "Runtime/Serialization/TransferMetaFlags.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// Where a pointer was written and where its target went, for FoldDuplicate. All three are
// kBlobNullPointerRecord for a null pointer.
inline constexpr std::uint64_t kBlobNullPointerRecord = 0xfffff;

struct BlobPointerRecord
{
    std::uint64_t pointerPosition;
    std::uint64_t targetOffset;
    std::uint64_t outputSizeBeforeTarget;
};

// Turns a structure linked by pointers into one relocatable byte buffer: each structure is a
// block of the output, and each pointer is stored as the offset from its own position to its
// target's block, in the pointer width and byte order of the target platform.
//
// A data type's blob-write function follows one pattern: when IsTopLevel(), PushBlock with
// the structure's blob size (from its size-counting pass) and alignment; AlignCursor; write the
// fields in memory order (WriteOffsetPtr before writing a non-null pointee, FoldDuplicate
// after it); PopBlock when it pushed.
//
// A write that would fall outside the top block (a size pass that does not match its write
// pass) is dropped rather than spilling into the neighbouring block; HasFailed() tells.
class BlobWriteTransfer : public TransferBase
{
public:
    // The output array belongs to the caller. Target platform -2 is the running platform.
    BlobWriteTransfer(dynamic_array<std::uint8_t>& output, TransferFlags flags,
                      std::int32_t targetPlatform);

    static constexpr bool IsWriting() { return true; }
    // Offset pointers carry no extra debug pointer.
    static constexpr bool HasDebugPointer() { return false; }

    // Opens a block of size bytes at the output's end raised to the alignment (zero filled).
    void PushBlock(std::uint64_t size, const void* source, std::uint64_t alignment);
    void PopBlock();
    // Raises the top block's cursor so that block offset + cursor is a multiple of mask + 1.
    void AlignCursor(std::uint64_t mask);
    void AdvanceCursor(std::uint64_t bytes);

    // Writes a pointer field at the cursor: the offset to where the pointee's block will
    // start (alignment applied), or 0 for null. The caller then writes the pointee when
    // non-null and calls FoldDuplicate (record, alignment).
    void WriteOffsetPtr(bool nonNull, BlobPointerRecord* record, std::uint64_t alignment);
    // A pointer value at an output position, in the target's pointer width and byte order.
    void WritePointerValue(std::uint64_t position, std::uint64_t value);
    // With duplicate folding on, points the pointer at an earlier equal copy of its target
    // (searched at multiples of step) and drops the new copy.
    void FoldDuplicate(const BlobPointerRecord& record, std::uint64_t step);

    template <class T>
    void Transfer(T& data, const char* /*name*/, TransferMetaFlags /*metaFlags*/ = kMetaNone)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }

    // A basic value at the top block's cursor, byte-reversed when swapping.
    template <class T>
    void TransferBasicData(const T& data)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &data, sizeof(T));
        if (m_Swap)
            ReverseBytes(bytes, sizeof(T));
        WriteAtCursor(bytes, sizeof(T));
    }

    bool IsTopLevel() const { return m_TopLevel; }
    void SetTopLevel(bool topLevel) { m_TopLevel = topLevel; }
    void SetFoldDuplicates(bool fold) { m_FoldDuplicates = fold; }
    bool Uses64BitPointers() const { return m_64BitPointers; }
    bool IsSwapping() const { return m_Swap; }
    std::int32_t TargetPlatform() const { return m_TargetPlatform; }
    std::uint64_t PointerSize() const { return m_64BitPointers ? 8 : 4; }
    std::size_t BlockDepth() const { return m_Blocks.size(); }
    // The top block's cursor; 0 without a block.
    std::uint64_t Cursor() const;
    bool HasFailed() const { return m_Failed; }

private:
    struct Block
    {
        std::uint64_t offset;
        std::uint64_t cursor;
        const void* source;
        std::uint64_t size;
    };

    static void ReverseBytes(unsigned char* bytes, std::size_t count);
    void WriteAtCursor(const unsigned char* bytes, std::size_t count);
    // The position at the top cursor where count bytes fit inside the top block, or false.
    bool ReserveInTopBlock(std::uint64_t count, std::uint64_t& position);
    void GrowOutput(std::uint64_t size);

    dynamic_array<std::uint8_t>& m_Output;
    std::int32_t m_TargetPlatform;
    bool m_TopLevel;
    bool m_FoldDuplicates;
    bool m_64BitPointers;
    bool m_Swap;
    bool m_Failed;
    dynamic_array<Block> m_Blocks;
};
