#include "Runtime/Meshes/Sprites/SpriteFuzzInputs.h"

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"

#include <cstring>
#include <type_traits>

namespace
{
template <class ReadTransfer>
void Read(Sprite& sprite, dynamic_array<std::uint8_t>& bytes)
{
    MemoryCacheReader reader(bytes);
    ReadTransfer transfer(0, kMemBaseObject);
    transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
    if constexpr (std::is_same_v<ReadTransfer, StreamReadTransfer>)
        sprite.TransferRead(transfer);
    else
        sprite.TransferReadSwapped(transfer);
    transfer.GetCachedReader().EndRead();
}

// A read sprite's mesh fits its vertex block and names only its own vertices, and every use of
// it ends.
bool KeepsItsPromises(Sprite& sprite)
{
    SpriteRenderData& rd = sprite.GetRenderData();
    if (!rd.MeshIsConsistent())
        return false;
    const VertexData& data = rd.GetMeshData().m_VertexData;
    for (int s = 0; s < kVertexStreamCount; ++s)
    {
        const VertexStreamLayout& stream = data.GetStream(s);
        if (stream.channelMask != 0 && data.GetData() != nullptr &&
            std::uint64_t(stream.offset) + std::uint64_t(stream.stride) * data.GetVertexCount() >
                data.GetDataSize())
            return false;
    }
    rd.MarkStale();
    sprite.PrepareRenderData();
    sprite.GetBounds(Vector2f(0, 0), true, true);
    sprite.GetInnerUV();
    sprite.GetPadding();
    SpriteOutlines outlines;
    sprite.GenerateOutline(200, true, outlines, -1, 0.25f);
    dynamic_array<std::uint8_t> written(kMemTempAlloc);
    MemoryCacheWriter writer(written);
    StreamWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(writer);
    sprite.TransferWrite(transfer);
    return transfer.GetCachedWriter().CompleteWriting();
}
} // namespace

SpriteFuzzResult ReadSpriteFuzzInput(const std::uint8_t* data, std::size_t size)
{
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    bytes.Resize(size);
    if (size != 0)
        std::memcpy(bytes.data(), data, size);
    SpriteFuzzResult result = SpriteFuzzResult::kRefused;
    for (int swapped = 0; swapped < 2; ++swapped)
    {
        auto* sprite = static_cast<Sprite*>(
            ProduceObject(Sprite::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        if (swapped == 0)
            Read<StreamReadTransfer>(*sprite, bytes);
        else
            Read<StreamReadSwapTransfer>(*sprite, bytes);
        const bool kept = KeepsItsPromises(*sprite);
        const bool drawable = sprite->GetRenderData().GetMeshData().GetIndexCount() != 0 &&
                              sprite->GetRenderData().GetMeshData().m_SubMeshes.size() == 1;
        DeleteObjectAndFree(sprite);
        if (!kept)
            return SpriteFuzzResult::kBroken;
        if (swapped == 0 && drawable)
            result = SpriteFuzzResult::kRead;
    }
    return result;
}
