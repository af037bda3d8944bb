// SerializedFile::ReadObject: filling one object from the file's bytes with the reader that
// its stored layout calls for.
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectTransferRoot.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/TypeTree/GenerateTypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeEquality.h"
#include "Runtime/Serialization/TypeTree/TypeTreeReadPlan.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/CacheReaderBase.h"
#include "Runtime/Storage/SerializedFile/ReportSerializationMismatch.h"
#include "Runtime/Storage/SerializedFile/SerializedFile.h"

namespace
{
constexpr std::uint32_t kReadFromFileFlag = 0x1;
constexpr std::uint32_t kComparisonTreeFlag = 0x2000;
constexpr std::uint32_t kPersistentManagerReadFlag = 0x800000;
constexpr std::uint32_t kBuiltinResourceHideFlags = 63;
} // namespace

void SerializedFile::SetLayoutDiffers(SerializedType& type, Object& object)
{
    TypeTree running(kMemTypeTree);
    GenerateTypeTree(object, running, m_Options | kComparisonTreeFlag);
    type.layoutDiffers =
        type.typeTree && EqualTypeTrees(running.Root(), type.typeTree->Root()) ? 0 : 1;
}

void SerializedFile::ReadObject(std::int64_t localId, int readMode, bool persistent,
                                const TypeTree** typeTree, bool* loadedThroughTypeTree,
                                Object& object)
{
    if (loadedThroughTypeTree != nullptr)
        *loadedThroughTypeTree = false;
    const SerializedObjectEntry* entry = FindEntry(localId);
    if (entry == nullptr)
        return;
    SerializedType& type = m_Types[entry->typeIndex];
    if (m_HasTypeTrees != 0 && type.layoutCheckWanted != 0 && type.layoutDiffers == -1)
        SetLayoutDiffers(type, object);

    TransferFlags flags = m_Options | kReadFromFileFlag;
    if (m_Endianness == 1)
        flags |= kSerializedFileBigEndianOption;
    if (readMode == 1)
        flags |= kPersistentManagerReadFlag;
    object.SetIsPersistent(persistent);

    const std::uint64_t start = std::uint64_t(m_ReadOffset) + entry->byteStart;
    const std::uint64_t size = entry->byteSize;
    std::uint64_t end = start;
    if (type.typeTree && type.layoutDiffers != 0)
    {
        object.ResetToDefaults();
        if (!type.readPlan)
            type.readPlan = std::make_unique<TypeTreeReadPlan>(*type.typeTree);
        TypeTreeSafeReadTransfer transfer;
        transfer.SetupRead(type.typeTree->Root(), start, size, flags, object.AllocationLabel())
            .InitRead(*m_Cacher, start, size);
        transfer.UseReadPlan(*type.readPlan);
        SafeReadUnderRoot(object, transfer);
        end = transfer.GetCachedReader().EndRead();
        // Reading less than was stored is normal for fields the class no longer has.
        if (end - start > size)
            ReportSerializationMismatch(type.typeRecord, entry->byteSize, end - start, object,
                                        m_Cacher->PathName().c_str());
        if (loadedThroughTypeTree != nullptr)
            *loadedThroughTypeTree = true;
    }
    else if (m_Endianness == 1)
    {
        StreamReadSwapTransfer transfer(flags, object.AllocationLabel());
        transfer.GetCachedReader().InitRead(*m_Cacher, start, size);
        object.TransferReadSwapped(transfer);
        end = transfer.GetCachedReader().EndRead();
        if (end - start != size)
            ReportSerializationMismatch(type.typeRecord, entry->byteSize, end - start, object,
                                        m_Cacher->PathName().c_str());
    }
    else
    {
        StreamReadTransfer transfer(flags, object.AllocationLabel());
        transfer.GetResourceImageGroup() = m_ResourceImages;
        transfer.GetCachedReader().InitRead(*m_Cacher, start, size);
        object.TransferRead(transfer);
        end = transfer.GetCachedReader().EndRead();
        if (end - start != size)
            ReportSerializationMismatch(type.typeRecord, entry->byteSize, end - start, object,
                                        m_Cacher->PathName().c_str());
    }

    if (typeTree != nullptr)
        *typeTree = type.typeTree.get();
    if ((m_Options & kSerializedFileBuiltinResourcesOption) != 0)
        object.SetHideFlags(kBuiltinResourceHideFlags);
}
