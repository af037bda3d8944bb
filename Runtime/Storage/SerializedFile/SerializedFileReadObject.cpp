// SerializedFile::ReadObject: filling one object from the file's bytes with the reader that
// its stored layout calls for.
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectTransferRoot.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/ScriptComponentHooks.h"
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

// Objects are read in file order, and a game object's read produces its behaviours before the
// scripts after it are loaded; a behaviour's layout includes the fields of its script's class,
// so its stored script is bound before the layouts are compared.
void SerializedFile::BindStoredScript(const SerializedType& type,
                                      const SerializedObjectEntry& entry, std::uint32_t flags,
                                      Object& object)
{
    const ScriptComponentHooks& hooks = GetScriptComponentHooks();
    LocalObjectIdentifier reference;
    if (hooks.setScriptForLoad == nullptr || !object.IsScriptBacked() || !type.typeTree ||
        !ExtractScriptReference(*type.typeTree, entry.byteStart, reference))
        return;
    Object* script = nullptr;
    const std::int32_t scriptId = ResolveReadReference(
        PersistentReference{reference.fileIndex, reference.localIdentifierInFile}, flags, &script);
    if (script != nullptr)
        hooks.setScriptForLoad(object, scriptId, script);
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
    TransferFlags flags = m_Options | kReadFromFileFlag;
    if (m_Endianness == 1)
        flags |= kSerializedFileBigEndianOption;
    if (readMode == 1)
        flags |= kPersistentManagerReadFlag;
    if (m_HasTypeTrees != 0 && type.layoutCheckWanted != 0 && type.layoutDiffers == -1)
    {
        BindStoredScript(type, *entry, flags, object);
        SetLayoutDiffers(type, object);
    }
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
