#pragma once

#include "Runtime/Serialization/StreamReadTransferImpl.h"

// Reads packed binary written in the native byte order.
//
//     StreamReadTransfer transfer(flags, object.AllocationLabel());
//     transfer.GetCachedReader().InitRead(cacher, start, size);
//     object.TransferRead(transfer);
//     bool complete = transfer.GetCachedReader().EndRead() == start + size;
class StreamReadTransfer : public StreamReadTransferImpl<StreamReadTransfer, false>
{
public:
    explicit StreamReadTransfer(TransferFlags flags, MemLabelIdentifier label = 0)
        : StreamReadTransferImpl(flags, label)
    {
    }
};
