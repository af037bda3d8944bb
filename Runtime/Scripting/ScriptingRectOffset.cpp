#include "Runtime/Scripting/ScriptingRectOffset.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/ClassQueries.h"
#include "Platform/Quenix/Object.h"

#include <cstring>

namespace
{
// The record's address inside the object; null when its class has no such field.
void* RecordSlot(const ScriptingObject* object)
{
    if (object == nullptr)
        return nullptr;
    const Quenix::FieldInfo* field = Quenix::FindField(object->GetClass(), "m_NativeOffsets");
    if (field == nullptr || field->IsStatic())
        return nullptr;
    return const_cast<char*>(reinterpret_cast<const char*>(object)) + field->offset;
}
} // namespace

RectOffset* ScriptRectOffsetRecord(const ScriptingObject* object)
{
    void* slot = RecordSlot(object);
    if (slot == nullptr)
        return nullptr;
    RectOffset* record = nullptr;
    std::memcpy(&record, slot, sizeof(record));
    return record;
}

void SetScriptRectOffsetRecord(ScriptingObject* object, RectOffset* record)
{
    if (void* slot = RecordSlot(object))
        std::memcpy(slot, &record, sizeof(record));
}
