#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <cstdint>

// A byte array stored with one alignment after its bytes, whose type tree marks both the
// field and its "Array" node as aligned.
template <class TransferFunction>
void TransferAlignedBytes(TransferFunction& transfer, dynamic_array<std::uint8_t>& bytes,
                          const char* name)
{
    if constexpr (TransferFunction::IsTypeTreeBuild())
    {
        transfer.BeginNode(name, SerializeTraits<dynamic_array<std::uint8_t>>::TypeName(), &bytes,
                           kMetaNone);
        transfer.AddArrayNode("Array", "Array", nullptr, kMetaNone);
        std::uint8_t element = 0;
        transfer.Transfer(element, "data");
        transfer.EndNodeVariableSize();
        transfer.Align();
        transfer.EndNodeVariableSize();
        transfer.Align();
    }
    else
    {
        transfer.Transfer(bytes, name);
        transfer.Align();
    }
}
