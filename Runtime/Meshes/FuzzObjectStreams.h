#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Meshes/VertexData.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"
#include "Runtime/Storage/Cache/ObjectMemoryStreams.h"

#include <cstdint>
#include <cstring>

// The shared steps of the fuzz entry points for stored mesh-module objects: read the bytes in
// either byte order, check the vertex layout against its block, write the object back.
namespace FuzzObjectStreams
{
// Every used stream of the layout lies inside the vertex block.
inline bool StreamsFitBlock(const VertexData& data)
{
    for (int s = 0; s < kVertexStreamCount; ++s)
    {
        const VertexStreamLayout& stream = data.GetStream(s);
        if (stream.channelMask != 0 && data.GetData() != nullptr &&
            std::uint64_t(stream.offset) + std::uint64_t(stream.stride) * data.GetVertexCount() >
                data.GetDataSize())
            return false;
    }
    return true;
}

// The object's stored form is written through to its end.
template <class T>
bool WritesBack(T& object)
{
    dynamic_array<std::uint8_t> written(kMemTempAlloc);
    MemoryCacheWriter writer(written);
    StreamWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(writer);
    object.TransferWrite(transfer);
    return transfer.GetCachedWriter().CompleteWriting();
}

// Reads the bytes into a fresh object of the class in plain, then swapped byte order, and asks
// inspect (object, kept out, drawable out) of each. Broken when any read broke a promise, read
// when the plain read gave something to draw, else refused.
template <class T, class Result, class Inspect>
Result ReadBothByteOrders(const std::uint8_t* data, std::size_t size, Inspect inspect)
{
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    bytes.Resize(size);
    if (size != 0)
        std::memcpy(bytes.data(), data, size);
    Result result = Result::kRefused;
    for (int swapped = 0; swapped < 2; ++swapped)
    {
        auto* object = static_cast<T*>(
            ProduceObject(T::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        if (swapped == 0)
            ObjectMemoryStreams::Read(*object, bytes, &Object::TransferRead);
        else
            ObjectMemoryStreams::Read(*object, bytes, &Object::TransferReadSwapped);
        bool kept = false;
        bool drawable = false;
        inspect(*object, kept, drawable);
        DeleteObjectAndFree(object);
        if (!kept)
            return Result::kBroken;
        if (swapped == 0 && drawable)
            result = Result::kRead;
    }
    return result;
}
} // namespace FuzzObjectStreams
