#include "Runtime/Objects/PPtr.h"

#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Storage/PersistentManager.h"

std::int32_t PersistentLocationToInstanceId(const PersistentReference& reference)
{
    if (reference.fileId == 0 && reference.pathId == 0)
        return 0;
    return GetPersistentManager().FileRefToInstanceId(FileRef{reference.fileId, reference.pathId});
}

PersistentReference InstanceIdToPersistentLocation(std::int32_t instanceId)
{
    if (instanceId == 0)
        return PersistentReference{};
    const FileRef location = GetPersistentManager().InstanceIdToFileRef(instanceId);
    return PersistentReference{location.m_FileID, location.m_PathID};
}

std::int32_t ResolveReadReference(const PersistentReference& stored, TransferFlags flags,
                                  Object** resolved)
{
    std::int32_t instanceId = stored.fileId;
    const bool fromFile = (flags & kTransferSerializedFileReferences) != 0;
    if (fromFile)
        instanceId = PersistentLocationToInstanceId(stored);
    // Only a loading thread loads what a reference names as it reads it; on the main thread
    // the object is found when it is dereferenced, since loading it here would nest a load
    // inside the one that reads the reference.
    const bool loadingThread = (flags & kTransferLoadingThread) != 0;
    if (resolved == nullptr && !loadingThread)
        return instanceId;
    Object* object = nullptr;
    if (instanceId != 0)
        object = fromFile ? ResolveInstanceId(instanceId, loadingThread)
                          : InstanceIdToObject(instanceId);
    if (resolved != nullptr)
        *resolved = object;
    return instanceId;
}

PersistentReference ReferenceToWrite(std::int32_t instanceId, TransferFlags flags)
{
    if ((flags & kTransferSerializedFileReferences) != 0)
        return InstanceIdToPersistentLocation(instanceId);
    return PersistentReference{instanceId, 0};
}

namespace
{
bool IsReadingAnObject()
{
    const PersistentManager* manager = PersistentManagerInstance();
    return manager != nullptr && manager->ActiveFileIndex() != -1;
}
} // namespace

Object* InstanceIdToObjectOfType(std::int32_t instanceId, const TypeRecord& type)
{
    if (instanceId == 0)
        return nullptr;
    // While an object is being read (a game object following its component list) and off the
    // main thread, a reference resolves through the loading thread's path: it finds the object
    // loaded or queued by the read. On-demand loading would refuse inside a read, and adopting
    // objects into the instance-id map belongs to the main thread.
    Object* object = IsMainThread() && !IsReadingAnObject() ? InstanceIdToObject(instanceId)
                                                            : ResolveInstanceId(instanceId, true);
    if (object == nullptr || !object->IsDerivedFrom(type))
        return nullptr;
    return object;
}
