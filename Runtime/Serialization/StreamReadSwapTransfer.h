#pragma once

#include "Runtime/Serialization/StreamReadTransferImpl.h"

// Reads packed binary written with the opposite byte order: every multi-byte value (counts and
// lengths included) is read whole and then byte-reversed.
class StreamReadSwapTransfer : public StreamReadTransferImpl<StreamReadSwapTransfer, true>
{
public:
    explicit StreamReadSwapTransfer(TransferFlags flags, MemLabelIdentifier label = 0)
        : StreamReadTransferImpl(flags, label)
    {
    }
};
