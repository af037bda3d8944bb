#include "Runtime/Storage/Serialization/CopySerialized.h"

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Serialization/TypeTree/GenerateTypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeEquality.h"
#include "Runtime/Storage/Serialization/ObjectMemorySerialization.h"

#include <cstdint>

namespace
{
bool HaveSameLayout(Object& source, Object& destination)
{
    TypeTree sourceTree;
    TypeTree destinationTree;
    GenerateTypeTree(source, sourceTree, kTransferSkipObjectReferences);
    GenerateTypeTree(destination, destinationTree, kTransferSkipObjectReferences);
    return EqualTypeTrees(sourceTree.Root(), destinationTree.Root());
}
} // namespace

void CopySerialized(Object& source, Object& destination)
{
    if (source.GetTypeRecord() != destination.GetTypeRecord() ||
        (source.IsScriptBacked() && !HaveSameLayout(source, destination)))
    {
        ErrorString("Source and Destination Types do not match");
        return;
    }
    dynamic_array<std::uint8_t> buffer(kMemTempAlloc);
    WriteObjectToMemory(source, buffer, kTransferSkipObjectReferences);
    ReadObjectFromMemory(destination, buffer, kTransferSkipObjectReferences);
    destination.CheckConsistency();
    destination.ActivateAfterLoad(kAwakeCreatedOrReset);
}
