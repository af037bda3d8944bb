#pragma once

#include "Runtime/Serialization/SerializationFwd.h"
#include "Runtime/Serialization/ScriptSerialization/SerializationCommand.h"

class ScriptCommandCacheHolder;
class JsonReadTransfer;
class JsonWriteTransfer;

// Transfers the serialized fields of a script instance by replaying its class's command list.
// `record` is the script's shared record that caches the lists; without one the list is built
// for this transfer only (always so for the byte-swapped read).
void TransferScriptInstance(StreamWriteTransfer& transfer, ScriptingObject* instance, const ScriptingClass* scriptClass,
                            ScriptCommandCacheHolder* record);
void TransferScriptInstance(StreamReadTransfer& transfer, ScriptingObject* instance, const ScriptingClass* scriptClass,
                            ScriptCommandCacheHolder* record);
void TransferScriptInstance(StreamReadSwapTransfer& transfer, ScriptingObject* instance,
                            const ScriptingClass* scriptClass, ScriptCommandCacheHolder* record);
// Only the fields that can hold object references.
void TransferScriptInstance(ReferenceRemapTransfer& transfer, ScriptingObject* instance,
                            const ScriptingClass* scriptClass, ScriptCommandCacheHolder* record);

// Describes the fields as type-tree nodes; fields get offsets in the instance's range.
void TransferScriptInstance(TypeTreeBuildTransfer& transfer, ScriptingObject* instance,
                            const ScriptingClass* scriptClass, ScriptCommandCacheHolder* record);
// Reads the fields through the stored type tree of the transfer.
void TransferScriptInstance(TypeTreeSafeReadTransfer& transfer, ScriptingObject* instance,
                            const ScriptingClass* scriptClass, ScriptCommandCacheHolder* record);

// The fields as members of the transfer's current JSON object, and back.
void TransferScriptInstance(JsonWriteTransfer& transfer, ScriptingObject* instance, const ScriptingClass* scriptClass,
                            ScriptCommandCacheHolder* record);
void TransferScriptInstance(JsonReadTransfer& transfer, ScriptingObject* instance, const ScriptingClass* scriptClass,
                            ScriptCommandCacheHolder* record);

// Runs the commands [begin, end) over the instance; nested executors advance the run past the
// commands they consume.
void RunSerializationCommands(const SerializationCommand* begin, const SerializationCommand* end, void* transfer,
                              const ScriptInstanceRef& instance);
