#include "Runtime/Serialization/ScriptSerialization/ScriptRemapFieldHandlers.h"

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/ClassQueries.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptFieldHandlerTable.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptGUIStyleField.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptInstanceAccess.h"
#include "Runtime/Serialization/ScriptSerialization/TransferScriptInstance.h"

namespace
{
using ObjectRef = Quenix::Ref<Quenix::Object>;

ReferenceRemapTransfer& RemapOf(SerializationCommandContext& context)
{
    return *static_cast<ReferenceRemapTransfer*>(context.transfer);
}

// Hands the reference's instance id to the transfer; an answer that differs replaces the
// reference by the wrapper of the object it names (null when that object cannot be held).
void RemapSlot(ReferenceRemapTransfer& transfer, ObjectRef& slot, const ScriptingClass* heldClass)
{
    const std::int32_t before = ManagedObjectInstanceId(slot.Get());
    std::int32_t after = before;
    transfer.TransferInstanceId(after);
    if (!transfer.IsWriteBack() || after == before)
        return;
    Object* object = nullptr;
    if (after != 0)
        ResolveReadReference(PersistentReference{after, 0}, 0, &object);
    ScriptingObject* wrapper = object != nullptr ? GetOrCreateManagedWrapper(object) : nullptr;
    slot = wrapper != nullptr && Quenix::IsSubclassOf(ScriptingClassOfObject(wrapper), heldClass) ? ObjectRef(wrapper)
                                                                                                 : ObjectRef();
}

void RemapObjectReference(const SerializationCommand& command, SerializationCommandContext& context)
{
    if (context.instance.base == nullptr)
        return;
    RemapSlot(RemapOf(context), ScriptReferenceSlot(ScriptFieldAddress(context.instance, command.info.offset)),
              command.info.fieldClass);
}

void RemapObjectReferenceArray(const SerializationCommand& command, SerializationCommandContext& context)
{
    ManagedArrayHolder& holder = *context.holder;
    auto* array = static_cast<Quenix::ArrayObject*>(holder.array.Get());
    for (std::int32_t i = 0; array != nullptr && i < holder.length; ++i)
        RemapSlot(RemapOf(context), ScriptReferenceSlot(array->ElementAddress(static_cast<std::uint32_t>(i))),
                  command.info.elementClass);
}

// Nothing is made for the remap: a null nested object or array holds no references.
void RemapNestedClass(const SerializationCommand& command, SerializationCommandContext& context)
{
    const SerializationCommand* begin = context.cursor->current;
    const SerializationCommand* end = begin + command.nestedCount;
    context.cursor->current = end;
    if (context.instance.base == nullptr)
        return;
    if (!command.info.fieldClass->IsValueType() &&
        !ScriptReferenceSlot(ScriptFieldAddress(context.instance, command.info.offset)))
        return;
    ObjectRef keepAlive;
    RunSerializationCommands(begin, end, context.transfer,
                             NestedScriptInstance(command.info, context.instance, keepAlive));
}

void RemapArray(const SerializationCommand& command, SerializationCommandContext& context)
{
    if (context.instance.base == nullptr)
        return;
    ScriptArrayFieldAccessor accessor;
    accessor.Init(context.instance, command.info);
    ManagedArrayHolder holder = accessor.GetArray();
    if (holder.length < 0)
        return;
    SerializationCommandContext elementContext = context;
    elementContext.holder = &holder;
    command.elementHandler(command, elementContext);
}

void RemapNestedArray(const SerializationCommand& command, SerializationCommandContext& context)
{
    const SerializationCommand* begin = context.cursor->current;
    const SerializationCommand* end = begin + command.nestedCount;
    context.cursor->current = end;
    ManagedArrayHolder& holder = *context.holder;
    const ScriptingClass* elementClass = command.info.elementClass;
    auto* array = static_cast<Quenix::ArrayObject*>(holder.array.Get());
    for (std::int32_t i = 0; array != nullptr && i < holder.length; ++i)
    {
        if (!elementClass->IsValueType() &&
            !ScriptReferenceSlot(array->ElementAddress(static_cast<std::uint32_t>(i))))
            continue;
        RunSerializationCommands(begin, end, context.transfer, ScriptArrayElementInstance(holder, elementClass, i));
    }
}
} // namespace

void BuildRemapHandlerTable(ScriptFieldHandlerTable& table)
{
    // Of the built-in values only styles hold references; the other entries keep the
    // registration order only.
    ScriptFieldHandlerPair pairs[kBuiltinScriptFieldClassCount] = {};
    pairs[kFieldGUIStyle] = GUIStyleRemapHandlers();
    AddBuiltinScriptFieldHandlers(table, pairs);
    table.arrayExecutor = &RemapArray;
    table.nestedClassExecutor = &RemapNestedClass;
    table.nestedArrayExecutor = &RemapNestedArray;
    table.engineObjectEntry = {GetCoreScriptingClasses().object, &RemapObjectReference, &RemapObjectReferenceArray,
                               0, 1};
}
