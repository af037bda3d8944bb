#pragma once

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"

#include <gtest/gtest.h>

#include <cstdint>

// Writes a hand-made stored form (with its own class version and fields) and reads it into the
// object through the safe read against the form's type tree, as older data is read.
template <class Stored, class Target>
void SafeReadStoredForm(Stored& stored, Target& target)
{
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0, nullptr, 0);
        build.Transfer(stored, "Base");
    }
    dynamic_array<std::uint8_t> bytes(kMemTest);
    {
        MemoryCacheWriter writer(bytes);
        StreamWriteTransfer write(0);
        write.GetCachedWriter().InitWrite(writer);
        write.Transfer(stored, "Base");
        ASSERT_TRUE(write.GetCachedWriter().CompleteWriting());
    }
    MemoryCacheReader reader(bytes);
    TypeTreeSafeReadTransfer read;
    read.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemBaseObject).InitRead(reader, 0, bytes.size());
    ASSERT_NE(read.BeginNode("Base", Stored::TypeName(), nullptr, 0), 0);
    target.TransferSafeRead(read);
    read.EndNode();
    read.GetCachedReader().EndRead();
}
