#pragma once

#include "Runtime/Storage/Serialization/TypelessData.h"
#include "Runtime/Textures/TexelBufferTexture.h"

// The texels of a one-buffer texture as "image data". Reading frees the old buffer and drops
// the device texture, then reads the stored bytes into a new buffer of that many bytes plus
// extraBytes; a non-readable texture whose texels are streamed keeps no buffer.
template <class TransferFunction>
void TexelBufferTexture::TransferTexels(TransferFunction& transfer, std::uint64_t extraBytes)
{
    constexpr TransferMetaFlags kMetaNotEditable = 1;
    std::uint32_t count = std::uint32_t(m_Data.Empty() ? 0 : m_DataSize);
    TransferTypelessData(transfer, count, "image data", kMetaNotEditable);
    if constexpr (TransferFunction::IsReading())
    {
        ReplaceData(nullptr, 0);
        if (count >= (1u << 31))
            count = 0;
        std::uint8_t* memory = nullptr;
        if (count != 0 || !ShouldDropImageDataOnRead(transfer.GetFlags()))
            memory = TexelBuffer::AllocateFilled(std::uint64_t(count) + extraBytes, 0);
        TransferTypelessDataBytes(transfer, count, memory);
        m_Data.Adopt(memory);
        m_DataSize = count;
    }
    else
    {
        TransferTypelessDataBytes(transfer, count, m_Data.Data());
    }
}
