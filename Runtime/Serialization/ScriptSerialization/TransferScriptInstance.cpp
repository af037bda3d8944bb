#include "Runtime/Serialization/ScriptSerialization/TransferScriptInstance.h"

#include "Runtime/Serialization/ScriptSerialization/ScriptCommandCache.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptFieldHandlerTable.h"
#include "Runtime/Serialization/ScriptSerialization/SerializationCommandBuilder.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Scripting/ScriptingClass.h"

#include "Platform/Quenix/ClassInfo.h"

namespace
{
void TransferWithCode(void* transfer, ScriptTransferKind code, ScriptingObject* instance,
                      const ScriptingClass* scriptClass, ScriptCommandCacheHolder* record)
{
    if (instance == nullptr || scriptClass == nullptr)
        return;
    const SerializationCommandList* list = nullptr;
    if (record != nullptr && code != kScriptTransferStreamReadSwap)
        list = GetScriptCommandList(*record, scriptClass, code);
    SerializationCommandList temporary;
    if (list == nullptr)
    {
        const ScriptFieldHandlerTable* table = GetScriptFieldHandlerTable(code);
        if (table == nullptr)
            return;
        temporary = BuildTemporaryCommandList(*table, code, scriptClass);
        list = &temporary;
    }
    const SerializationCommand* begin = list->commands.data();
    RunSerializationCommands(begin, begin + list->commands.size(), transfer, {1, instance, scriptClass, -1});
}
} // namespace

void RunSerializationCommands(const SerializationCommand* begin, const SerializationCommand* end, void* transfer,
                              const ScriptInstanceRef& instance)
{
    SerializationCommandCursor cursor{begin, begin, end, 0};
    while (cursor.current < cursor.end)
    {
        const SerializationCommand* command = cursor.current++;
        cursor.remaining = static_cast<std::int32_t>(cursor.end - cursor.current);
        SerializationCommandContext context{instance, &cursor, transfer, nullptr};
        command->execute(*command, context);
    }
}

void TransferScriptInstance(StreamWriteTransfer& transfer, ScriptingObject* instance, const ScriptingClass* scriptClass,
                            ScriptCommandCacheHolder* record)
{
    TransferWithCode(&transfer, kScriptTransferStreamWrite, instance, scriptClass, record);
}

void TransferScriptInstance(StreamReadTransfer& transfer, ScriptingObject* instance, const ScriptingClass* scriptClass,
                            ScriptCommandCacheHolder* record)
{
    TransferWithCode(&transfer, kScriptTransferStreamRead, instance, scriptClass, record);
}

void TransferScriptInstance(StreamReadSwapTransfer& transfer, ScriptingObject* instance,
                            const ScriptingClass* scriptClass, ScriptCommandCacheHolder* record)
{
    TransferWithCode(&transfer, kScriptTransferStreamReadSwap, instance, scriptClass, record);
}

void TransferScriptInstance(ReferenceRemapTransfer& transfer, ScriptingObject* instance,
                            const ScriptingClass* scriptClass, ScriptCommandCacheHolder* record)
{
    TransferWithCode(&transfer, kScriptTransferRemapReferences, instance, scriptClass, record);
}

void TransferScriptInstance(TypeTreeBuildTransfer& transfer, ScriptingObject* instance,
                            const ScriptingClass* scriptClass, ScriptCommandCacheHolder* record)
{
    if (instance != nullptr && scriptClass != nullptr)
        transfer.SetScriptInstanceRange(instance, static_cast<std::int32_t>(scriptClass->instanceSize));
    TransferWithCode(&transfer, kScriptTransferTypeTreeBuild, instance, scriptClass, record);
}

void TransferScriptInstance(TypeTreeSafeReadTransfer& transfer, ScriptingObject* instance,
                            const ScriptingClass* scriptClass, ScriptCommandCacheHolder* record)
{
    // Renamed fields of the class are registered under its name.
    if (instance != nullptr && scriptClass != nullptr)
        transfer.SetCurrentTypeName(ScriptingClassName(scriptClass));
    TransferWithCode(&transfer, kScriptTransferSafeRead, instance, scriptClass, record);
}

void TransferScriptInstance(JsonWriteTransfer& transfer, ScriptingObject* instance, const ScriptingClass* scriptClass,
                            ScriptCommandCacheHolder* record)
{
    TransferWithCode(&transfer, kScriptTransferJsonWrite, instance, scriptClass, record);
}

void TransferScriptInstance(JsonReadTransfer& transfer, ScriptingObject* instance, const ScriptingClass* scriptClass,
                            ScriptCommandCacheHolder* record)
{
    TransferWithCode(&transfer, kScriptTransferJsonRead, instance, scriptClass, record);
}
