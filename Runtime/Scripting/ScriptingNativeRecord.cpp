#include "Runtime/Scripting/ScriptingNativeRecord.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/ClassQueries.h"
#include "Platform/Quenix/Object.h"

#include <cstring>

namespace
{
// The pointer's address inside the object; null when its class has no such field.
void* RecordSlot(const ScriptingObject* object, const char* fieldName)
{
    if (object == nullptr)
        return nullptr;
    const Quenix::FieldInfo* field = Quenix::FindField(object->GetClass(), fieldName);
    if (field == nullptr || field->IsStatic())
        return nullptr;
    return const_cast<char*>(reinterpret_cast<const char*>(object)) + field->offset;
}
} // namespace

void* ScriptNativeRecord(const ScriptingObject* object, const char* fieldName)
{
    void* slot = RecordSlot(object, fieldName);
    if (slot == nullptr)
        return nullptr;
    void* record = nullptr;
    std::memcpy(&record, slot, sizeof(record));
    return record;
}

void SetScriptNativeRecord(ScriptingObject* object, const char* fieldName, void* record)
{
    if (void* slot = RecordSlot(object, fieldName))
        std::memcpy(slot, &record, sizeof(record));
}
