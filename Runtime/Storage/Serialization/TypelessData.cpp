#include "Runtime/Storage/Serialization/TypelessData.h"

#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

void TransferTypelessData(TypeTreeBuildTransfer& transfer, std::uint32_t& count, const char* name,
                          TransferMetaFlags metaFlags)
{
    transfer.AddArrayNode(name, "TypelessData", &count, metaFlags);
    transfer.BeginNode("data", "UInt8", nullptr, metaFlags);
    transfer.SetByteSize(1);
    transfer.EndNode();
    transfer.EndNodeVariableSize();
    transfer.Align();
}

void TransferTypelessDataBytes(TypeTreeBuildTransfer&, std::uint32_t, void*) {}

void TransferTypelessData(TypeTreeSafeReadTransfer& transfer, std::uint32_t& count,
                          const char* name, TransferMetaFlags /*metaFlags*/)
{
    std::int32_t stored = 0;
    if (!transfer.BeginArray(name, "TypelessData", stored))
    {
        count = 0;
        return;
    }
    count = stored > 0 ? static_cast<std::uint32_t>(stored) : 0;
    transfer.EndArray();
}

void TransferTypelessDataBytes(TypeTreeSafeReadTransfer& transfer, std::uint32_t count, void* data)
{
    // The count was range-checked against the object's data when it was read, and the block
    // reader refuses anything outside its range, so a corrupt count cannot read past the object.
    if (count != 0 && data != nullptr)
        transfer.GetCachedReader().ReadRaw(data, count);
}
