#pragma once

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "tests/Runtime/Serialization/SerializationTestHelpers.h"

#include <cstring>

// Little-endian byte fixtures.
inline void AppendWord(ByteVector& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void AppendText(ByteVector& bytes, const char* text)
{
    const auto length = static_cast<std::uint32_t>(std::strlen(text));
    AppendWord(bytes, length);
    bytes.insert(bytes.end(), text, text + length);
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}

template <class T>
TypeTree BuildRecordTree(T& record)
{
    TypeTree tree;
    TypeTreeBuildTransfer transfer(tree, 0, &record, sizeof(T));
    transfer.Transfer(record, "Base");
    return tree;
}

template <class T>
std::uint64_t SafeReadRecord(const TypeTree& stored, const ByteVector& bytes, T& record)
{
    dynamic_array<std::uint8_t> storage = ToByteArray(bytes);
    MemoryCacheReader cacher(storage);
    TypeTreeSafeReadTransfer transfer;
    transfer.SetupRead(stored.Root(), 0, storage.size(), 0, kMemDefault)
        .InitRead(cacher, 0, storage.size());
    transfer.Transfer(record, "Base");
    return transfer.GetCachedReader().EndRead();
}
