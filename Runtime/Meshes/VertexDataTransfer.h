#pragma once

#include "Runtime/Meshes/VertexData.h"

#include <type_traits>

template <class TransferFunction>
void VertexData::Transfer(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, TypeTreeBuildTransfer>)
        TransferTypeTree(transfer);
    else if constexpr (std::is_same_v<TransferFunction, TypeTreeSafeReadTransfer>)
        TransferSafeRead(transfer);
    else if constexpr (std::is_same_v<TransferFunction, StreamReadTransfer>)
        TransferRead(transfer);
    else if constexpr (std::is_same_v<TransferFunction, StreamReadSwapTransfer>)
        TransferReadSwapped(transfer);
    else if constexpr (std::is_same_v<TransferFunction, StreamWriteTransfer>)
        TransferWrite(transfer);
    else
        TransferRemap(transfer);
}
