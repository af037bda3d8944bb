#include "Runtime/Storage/SerializedFile/TypeRecordForSerializedId.h"

#include "Runtime/Objects/TypeRegistry.h"

const TypeRecord* TypeRecordForSerializedId(std::int32_t persistentClassId)
{
    if (persistentClassId == -1 || GetTypeRegistry() == nullptr)
        return nullptr;
    if (const TypeRecord* record = FindTypeByPersistentId(persistentClassId))
        return record;
    return FindOrCreateUnregisteredType(persistentClassId);
}
