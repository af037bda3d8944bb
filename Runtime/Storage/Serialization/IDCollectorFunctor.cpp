#include "Runtime/Storage/Serialization/IDCollectorFunctor.h"

#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/TransferMetaFlags.h"

namespace
{
// The live object of the id, without loading anything.
Object* FindLoadedObject(std::int32_t instanceId)
{
    const InstanceIdMap* map = GetInstanceIdMap();
    return instanceId != 0 && map != nullptr ? map->Find(instanceId) : nullptr;
}
} // namespace

std::int32_t IDCollectorFunctor::GenerateInstanceID(std::int32_t instanceId,
                                                    std::uint32_t metaFlags)
{
    if ((metaFlags & kMetaStrongReference) == 0)
        return instanceId;
    Object* object = FindLoadedObject(instanceId);
    if (object == nullptr || !m_Ids->insert(instanceId).second)
        return instanceId;
    ReferenceRemapTransfer transfer(0, false);
    transfer.SetGenerateIDFunctor(this);
    object->TransferRemapReferences(transfer);
    return instanceId;
}

void CollectReferencedObjects(Object& root, std::set<std::int32_t>& ids)
{
    IDCollectorFunctor collector(&ids);
    collector.GenerateInstanceID(root.GetInstanceID(), kMetaStrongReference);
}
