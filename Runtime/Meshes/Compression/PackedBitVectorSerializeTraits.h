#pragma once

#include "Runtime/Meshes/Compression/PackedBitVector.h"
#include "Runtime/Serialization/SerializeTraits.h"

// The three stored forms of a packed vector, all named "PackedBitVector" in type trees.
struct PackedBitVectorSerializeTraits
{
    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences = false;
    static const char* TypeName() { return "PackedBitVector"; }
};

// "m_NumItems", "m_Data" (align), "m_BitSize" (align).
template <>
struct SerializeTraits<PackedIntVector> : PackedBitVectorSerializeTraits
{
    template <class TransferFunction>
    static void Transfer(PackedIntVector& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_NumItems, "m_NumItems");
        transfer.Transfer(data.m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(data.m_BitSize, "m_BitSize");
        transfer.Align();
    }
};

// "m_NumItems", "m_Data" (align).
template <>
struct SerializeTraits<PackedQuatVector> : PackedBitVectorSerializeTraits
{
    template <class TransferFunction>
    static void Transfer(PackedQuatVector& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_NumItems, "m_NumItems");
        transfer.Transfer(data.m_Data, "m_Data");
        transfer.Align();
    }
};

// "m_NumItems", "m_Range", "m_Start", "m_Data" (align), "m_BitSize" (align).
template <>
struct SerializeTraits<PackedFloatVector> : PackedBitVectorSerializeTraits
{
    template <class TransferFunction>
    static void Transfer(PackedFloatVector& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_NumItems, "m_NumItems");
        transfer.Transfer(data.m_Range, "m_Range");
        transfer.Transfer(data.m_Start, "m_Start");
        transfer.Transfer(data.m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(data.m_BitSize, "m_BitSize");
        transfer.Align();
    }
};
