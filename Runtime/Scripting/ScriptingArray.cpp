#include "Runtime/Scripting/ScriptingArray.h"

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/ClassInfo.h"

namespace
{
Quenix::ArrayObject* AsArray(const ScriptingObject* object)
{
    if (object == nullptr || object->GetClass() == nullptr || !object->GetClass()->IsArray())
        return nullptr;
    return static_cast<Quenix::ArrayObject*>(const_cast<ScriptingObject*>(object));
}
} // namespace

ScriptingObjectPtr ScriptingArrayNew(const ScriptingClass* elementClass, std::int32_t count)
{
    if (elementClass == nullptr || count < 0)
        return nullptr;
    return ScriptingObjectPtr(Quenix::NewArray(*elementClass, static_cast<std::uint32_t>(count)));
}

std::int32_t ScriptingArrayLength(const ScriptingObject* array)
{
    const Quenix::ArrayObject* object = AsArray(array);
    return object != nullptr ? static_cast<std::int32_t>(object->Length()) : 0;
}

void* ScriptingArrayElementAddress(ScriptingObject* array, std::int32_t index)
{
    Quenix::ArrayObject* object = AsArray(array);
    return object != nullptr ? object->ElementAddress(static_cast<std::uint32_t>(index)) : nullptr;
}

void ScriptingArraySetReference(ScriptingObject* array, std::int32_t index, ScriptingObject* element)
{
    Quenix::ArrayObject* object = AsArray(array);
    if (object == nullptr || !object->HoldsReferences() || index < 0 ||
        static_cast<std::uint32_t>(index) >= object->Length())
        return;
    auto* slot = static_cast<Quenix::Ref<Quenix::Object>*>(object->ElementAddress(static_cast<std::uint32_t>(index)));
    *slot = element;
}

ScriptingObject* ScriptingArrayGetReference(ScriptingObject* array, std::int32_t index)
{
    Quenix::ArrayObject* object = AsArray(array);
    if (object == nullptr || !object->HoldsReferences() || index < 0 ||
        static_cast<std::uint32_t>(index) >= object->Length())
        return nullptr;
    return static_cast<Quenix::Ref<Quenix::Object>*>(object->ElementAddress(static_cast<std::uint32_t>(index)))->Get();
}
