#include "Runtime/Storage/Serialization/ObjectMemorySerialization.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"

void WriteObjectToMemory(Object& object, dynamic_array<std::uint8_t>& data, TransferFlags flags)
{
    data.Clear();
    MemoryCacheWriter writer(data);
    StreamWriteTransfer transfer(flags);
    CachedBlockWriter& blockWriter = transfer.GetCachedWriter();
    blockWriter.InitWrite(writer);
    object.TransferWrite(transfer);
    const std::uint64_t written = blockWriter.GetPosition();
    const bool completed = blockWriter.CompleteWriting();
    if (!completed || written != data.size())
        ErrorString("Error while writing serialized data.");
}

void ReadObjectFromMemory(Object& object, dynamic_array<std::uint8_t>& data, TransferFlags flags)
{
    MemoryCacheReader reader(data);
    StreamReadTransfer transfer(flags, object.AllocationLabel());
    CachedBlockReader& blockReader = transfer.GetCachedReader();
    blockReader.InitRead(reader, 0, data.size());
    object.TransferRead(transfer);
    // A read past the end leaves the block reader failed where it stood, so the failure counts
    // as much as the position.
    const bool failed = blockReader.HasFailed();
    const std::uint64_t end = blockReader.EndRead();
    if (failed || end > data.size())
        ErrorString("Error while reading serialized data.");
}
