#include "Runtime/Objects/ObjectTransferRoot.h"

#include "Runtime/Objects/Object.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

namespace
{
const char* const kRootName = "Base";
} // namespace

void BuildTypeTreeUnderRoot(Object& object, TypeTreeBuildTransfer& transfer)
{
    transfer.BeginNode(kRootName, object.GetTypeRecord()->className, &object, 0);
    object.TransferBuildTypeTree(transfer);
    transfer.EndNode();
}

void SafeReadUnderRoot(Object& object, TypeTreeSafeReadTransfer& transfer)
{
    if (transfer.BeginNode(kRootName, object.GetTypeRecord()->className, nullptr, 0) ==
        kSafeReadFieldAbsent)
        return;
    object.TransferSafeRead(transfer);
    transfer.EndNode();
}
