#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"

#include <cstdint>
#include <cstring>

// An object's stored form written to and read from bytes in memory, as the fuzz entry points
// and round-trip checks use it.
namespace ObjectMemoryStreams
{
inline dynamic_array<std::uint8_t> Write(Object& object)
{
    dynamic_array<std::uint8_t> bytes(kMemDefault);
    MemoryCacheWriter writer(bytes);
    StreamWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(writer);
    object.TransferWrite(transfer);
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// Reads the bytes through the object's read of that transfer kind; true when the read took
// every byte and never ran short.
template <class ReadTransfer>
bool Read(Object& object, dynamic_array<std::uint8_t>& bytes, void (Object::*read)(ReadTransfer&))
{
    MemoryCacheReader reader(bytes);
    ReadTransfer transfer(0, kMemBaseObject);
    transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
    (object.*read)(transfer);
    const bool failed = transfer.GetCachedReader().HasFailed();
    return transfer.GetCachedReader().EndRead() == bytes.size() && !failed;
}

inline bool SameBytes(const dynamic_array<std::uint8_t>& a, const dynamic_array<std::uint8_t>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}
} // namespace ObjectMemoryStreams
