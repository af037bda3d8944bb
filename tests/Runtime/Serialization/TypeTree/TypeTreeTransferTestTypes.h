#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"

#include <cstdint>

// Value types with transfer functions, and the drivers that write them, build their trees and
// read them back through a stored tree.
struct TestInner
{
    float x = 0;
    bool flag = false;

    static const char* TypeName() { return "TestInner"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(flag, "flag");
        transfer.Align();
    }
};

struct TestSample
{
    std::int32_t value = 0;
    TestInner inner;
    basic_string name;
    dynamic_array<float> list;

    static const char* TypeName() { return "TestSample"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value, "value");
        transfer.Transfer(inner, "inner");
        transfer.Transfer(name, "name");
        transfer.Transfer(list, "list");
    }
};

template <class T>
dynamic_array<std::uint8_t> WriteStream(T& object, TransferFlags flags = 0)
{
    dynamic_array<std::uint8_t> bytes;
    MemoryCacheWriter writer(bytes);
    StreamWriteTransfer transfer(flags);
    transfer.GetCachedWriter().InitWrite(writer);
    transfer.Transfer(object, "Base");
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

template <class T>
TypeTree BuildTree(T& object, TransferFlags flags = 0)
{
    TypeTree tree;
    TypeTreeBuildTransfer transfer(tree, flags, &object, sizeof(T));
    transfer.Transfer(object, "Base");
    return tree;
}

// Reads the object through the stored tree, recording into or replaying the plan when one is
// given; answers the position the reader reached.
template <class T>
std::uint64_t SafeRead(const TypeTree& stored, dynamic_array<std::uint8_t>& bytes, T& object,
                       TransferFlags flags = 0, TypeTreeReadPlan* plan = nullptr)
{
    MemoryCacheReader cacher(bytes);
    TypeTreeSafeReadTransfer transfer;
    transfer.SetupRead(stored.Root(), 0, bytes.size(), flags, kMemDefault)
        .InitRead(cacher, 0, bytes.size());
    if (plan != nullptr)
        transfer.UseReadPlan(*plan);
    transfer.Transfer(object, "Base");
    return transfer.GetCachedReader().EndRead();
}
