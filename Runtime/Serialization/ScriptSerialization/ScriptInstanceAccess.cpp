#include "Runtime/Serialization/ScriptSerialization/ScriptInstanceAccess.h"

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/RuntimeObjects.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptFieldTypeCodes.h"

#include <cstring>
#include <vector>

namespace
{
// List<T> keeps its count right after the items reference.
constexpr std::int32_t kListCountOffset = 24;
} // namespace

Quenix::Ref<Quenix::Object> NewScriptObjectLogged(const ScriptingClass* scriptClass)
{
    Quenix::Ref<Quenix::Object> exception;
    Quenix::Ref<Quenix::Object> object = Quenix::NewObject(scriptClass, &exception);
    if (exception)
        LogManagedException(exception.Get(), 0, nullptr);
    return object;
}

ScriptInstanceRef GetFieldObjectInstance(const ScriptFieldInfo& field, const ScriptInstanceRef& instance, bool store,
                                         Quenix::Ref<Quenix::Object>& keepAlive)
{
    if (instance.base == nullptr)
        return {1, nullptr, nullptr, -1};
    Quenix::Ref<Quenix::Object>& slot = ScriptReferenceSlot(ScriptFieldAddress(instance, field.offset));
    if (slot)
        return {1, slot.Get(), field.fieldClass, -1};
    keepAlive = NewScriptObjectLogged(field.fieldClass);
    if (store)
        slot = keepAlive;
    return {1, keepAlive.Get(), field.fieldClass, -1};
}

ScriptInstanceRef NestedScriptInstance(const ScriptFieldInfo& field, const ScriptInstanceRef& instance,
                                       Quenix::Ref<Quenix::Object>& keepAlive)
{
    const ScriptingClass* fieldClass = field.fieldClass;
    const bool valueType = fieldClass != nullptr && fieldClass->IsValueType();
    if (instance.base == nullptr)
    {
        if (!valueType)
            return {1, nullptr, fieldClass, -1};
        keepAlive = Quenix::BoxValue(fieldClass, nullptr);
        if (!keepAlive)
        {
            // A box of zeroed storage: the value's bytes are read into it and dropped.
            std::vector<char> zeros(fieldClass->valueSize + 16, 0);
            keepAlive = Quenix::BoxValue(fieldClass, zeros.data());
        }
        return {1, keepAlive.Get(), fieldClass, -1};
    }
    if (!valueType)
        return GetFieldObjectInstance(field, instance, true, keepAlive);
    if (instance.isObject != 0)
        return {0, instance.base, fieldClass, field.offset};
    return {0, instance.base, fieldClass, instance.valueOffset + field.offset - 16};
}

ManagedArrayHolder NewManagedArrayHolder(const ScriptingClass* elementClass, std::int32_t count)
{
    ManagedArrayHolder holder;
    if (elementClass == nullptr || count < 0)
        return holder;
    holder.array = Quenix::NewArray(*elementClass, static_cast<std::uint32_t>(count));
    holder.length = holder.array ? count : -1;
    return holder;
}

ScriptInstanceRef ScriptArrayElementInstance(ManagedArrayHolder& holder, const ScriptingClass* elementClass,
                                             std::int32_t index)
{
    auto* array = static_cast<Quenix::ArrayObject*>(holder.array.Get());
    if (elementClass->IsValueType())
    {
        const std::int32_t offset = static_cast<std::int32_t>(Quenix::ArrayObject::kElementsOffset +
                                                              static_cast<std::uint32_t>(index) * array->ElementSize());
        return {0, array, elementClass, offset};
    }
    Quenix::Ref<Quenix::Object>& slot = ScriptReferenceSlot(array->ElementAddress(static_cast<std::uint32_t>(index)));
    if (!slot)
        slot = NewScriptObjectLogged(elementClass);
    return {1, slot.Get(), elementClass, -1};
}

void ScriptArrayFieldAccessor::Init(const ScriptInstanceRef& instance, const ScriptFieldInfo& field)
{
    m_IsList = IsCorlibList(field.fieldClass);
    m_ElementClass = field.elementClass;
    if (!m_IsList)
    {
        m_ArrayOwner = instance;
        m_ArrayFieldOffset = field.offset;
        return;
    }
    m_ListOwner = instance;
    m_ListFieldOffset = field.offset;
    const ScriptInstanceRef list = GetFieldObjectInstance(field, instance, false, m_List);
    if (list.base != nullptr && !m_List)
        m_List = list.base;
    const ScriptingField* items = ListItemsField(field.fieldClass);
    m_ArrayOwner = {1, m_List.Get(), field.fieldClass, -1};
    m_ArrayFieldOffset = items != nullptr ? static_cast<std::int32_t>(items->offset) : 16;
}

ManagedArrayHolder ScriptArrayFieldAccessor::GetArray() const
{
    ManagedArrayHolder holder;
    if (m_ArrayOwner.base == nullptr)
        return holder;
    const Quenix::Ref<Quenix::Object>& slot = ScriptReferenceSlot(ScriptFieldAddress(m_ArrayOwner, m_ArrayFieldOffset));
    if (!slot)
        return holder;
    holder.array = slot;
    if (m_IsList)
    {
        std::int32_t count = 0;
        std::memcpy(&count, reinterpret_cast<const char*>(m_List.Get()) + kListCountOffset, sizeof(count));
        holder.length = count;
    }
    else
    {
        holder.length = static_cast<std::int32_t>(static_cast<Quenix::ArrayObject*>(slot.Get())->Length());
    }
    return holder;
}

void ScriptArrayFieldAccessor::StoreArray(const ManagedArrayHolder& holder)
{
    if (m_ArrayOwner.base == nullptr)
        return;
    ScriptReferenceSlot(ScriptFieldAddress(m_ArrayOwner, m_ArrayFieldOffset)) = holder.array;
    if (!m_IsList)
        return;
    const std::int32_t count = holder.length < 0 ? 0 : holder.length;
    std::memcpy(reinterpret_cast<char*>(m_List.Get()) + kListCountOffset, &count, sizeof(count));
    if (m_ListOwner.base != nullptr)
        ScriptReferenceSlot(ScriptFieldAddress(m_ListOwner, m_ListFieldOffset)) = m_List;
}

void RunScriptArrayCommand(const SerializationCommand& command, SerializationCommandContext& context,
                           ScriptArrayUse use)
{
    ScriptArrayFieldAccessor accessor;
    accessor.Init(context.instance, command.info);
    ManagedArrayHolder holder;
    if (context.instance.base != nullptr)
        holder = accessor.GetArray();
    if (use == ScriptArrayUse::kWrite && holder.length < 0)
        holder = NewManagedArrayHolder(command.info.elementClass, 0);
    SerializationCommandContext elementContext = context;
    elementContext.holder = &holder;
    command.elementHandler(command, elementContext);
    if (use == ScriptArrayUse::kRead && holder.length != -1)
        accessor.StoreArray(holder);
}

void TakeNestedCommands(const SerializationCommand& command, SerializationCommandContext& context,
                        const SerializationCommand*& begin, const SerializationCommand*& end)
{
    begin = context.cursor->current;
    end = begin + command.nestedCount;
    context.cursor->current = end;
}
