#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectTransferRoot.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferFlags.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"

#include <gtest/gtest.h>

#include <cstdint>

// Writing an object's binary data into memory and reading it back into an object, whole.
// Tests that read a sub-range, keep the transfer to inspect it or read through another cacher
// set the transfer up themselves.

// The bytes the object's binary transfer writes.
inline dynamic_array<std::uint8_t> WriteObjectBytes(Object& object, TransferFlags flags = 0)
{
    dynamic_array<std::uint8_t> bytes(kMemTest);
    MemoryCacheWriter writer(bytes);
    StreamWriteTransfer transfer(flags);
    transfer.GetCachedWriter().InitWrite(writer);
    object.TransferWrite(transfer);
    EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    return bytes;
}

// Reads all of the bytes into the object through the given read function; returns the position
// the read ended at. The transfer carries the object data label.
template <class ReadTransfer>
std::uint64_t ReadObjectBytesWith(Object& object, dynamic_array<std::uint8_t>& bytes,
                                  TransferFlags flags, void (Object::*read)(ReadTransfer&))
{
    MemoryCacheReader reader(bytes);
    ReadTransfer transfer(flags, kMemBaseObject);
    transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
    (object.*read)(transfer);
    return transfer.GetCachedReader().EndRead();
}

// Reads the object from bytes in the platform's byte order; returns where the read ended.
inline std::uint64_t ReadObjectBytes(Object& object, dynamic_array<std::uint8_t>& bytes,
                                     TransferFlags flags = 0)
{
    return ReadObjectBytesWith(object, bytes, flags, &Object::TransferRead);
}

// Reads the object from bytes stored in the other byte order; returns where the read ended.
inline std::uint64_t ReadObjectBytesSwapped(Object& object, dynamic_array<std::uint8_t>& bytes,
                                            TransferFlags flags = 0)
{
    return ReadObjectBytesWith(object, bytes, flags, &Object::TransferReadSwapped);
}

// Reads the object from bytes through the stored tree, under the class root as a file with type
// trees is read; returns where the read ended.
inline std::uint64_t SafeReadObjectBytes(Object& object, const TypeTree& tree,
                                         dynamic_array<std::uint8_t>& bytes)
{
    MemoryCacheReader reader(bytes);
    TypeTreeSafeReadTransfer transfer;
    transfer.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemDefault)
        .InitRead(reader, 0, bytes.size());
    SafeReadUnderRoot(object, transfer);
    return transfer.GetCachedReader().EndRead();
}

// Writes a hand-made stored form (a struct with the class id `kClass` and a Transfer template)
// and reads it into the object through its own type tree, as a file of older data is read.
template <class Stored>
void SafeReadStored(Stored& stored, Object& target)
{
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0, nullptr, 0);
        build.BeginNode("Base", Stored::kClass, &stored, 0);
        stored.Transfer(build);
        build.EndNode();
    }
    dynamic_array<std::uint8_t> bytes(kMemTest);
    MemoryCacheWriter writer(bytes);
    StreamWriteTransfer write(0);
    write.GetCachedWriter().InitWrite(writer);
    stored.Transfer(write);
    ASSERT_TRUE(write.GetCachedWriter().CompleteWriting());
    SafeReadObjectBytes(target, tree, bytes);
}
