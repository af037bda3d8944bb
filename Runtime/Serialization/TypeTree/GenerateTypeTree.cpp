#include "Runtime/Serialization/TypeTree/GenerateTypeTree.h"

#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectTransferRoot.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"

void GenerateTypeTree(Object& object, TypeTree& tree, TransferFlags options)
{
    tree.Reset();
    const TypeRecord* type = object.GetTypeRecord();
    const std::int32_t instanceSize = type != nullptr ? type->size : 0;
    TypeTreeBuildTransfer transfer(tree, options, &object, instanceSize);
    BuildTypeTreeUnderRoot(object, transfer);
}
