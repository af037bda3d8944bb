#include "Runtime/Storage/Serialization/StreamingInfo.h"

#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

void TransferStreamingInfo(TypeTreeSafeReadTransfer& transfer, StreamingInfo& info,
                           const char* name)
{
    ConversionFunction converter = nullptr;
    if (transfer.BeginNode(name, StreamingInfo::TypeName(), &converter, kSafeReadAcceptAnyType) ==
        kSafeReadFieldAbsent)
        return;
    info.Transfer(transfer);
    transfer.EndNode();
}
