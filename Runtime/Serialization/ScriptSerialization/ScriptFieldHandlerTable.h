#pragma once

#include "Runtime/Serialization/ScriptSerialization/ScriptTransferKind.h"
#include "Runtime/Serialization/ScriptSerialization/SerializationCommand.h"

#include <cstdint>
#include <vector>

struct ScriptCommandCache;

// What one transfer kind does with fields of one managed class.
struct ScriptFieldTypeHandler
{
    const ScriptingClass* scriptClass = nullptr;
    SerializationCommandFunction valueHandler = nullptr;
    SerializationCommandFunction arrayHandler = nullptr;
    std::uint32_t metaFlags = 0;
    std::uint32_t canHoldReferences = 0;
};

// The handlers of one transfer kind: one entry per built-in field class, in registration
// order, plus the executors of callback, array and nested commands and the entry of every
// field that references an engine object.
struct ScriptFieldHandlerTable
{
    std::vector<ScriptFieldTypeHandler> entries;
    SerializationCommandFunction callbackExecutor = nullptr;
    SerializationCommandFunction arrayExecutor = nullptr;
    SerializationCommandFunction nestedClassExecutor = nullptr;
    SerializationCommandFunction nestedArrayExecutor = nullptr;
    ScriptFieldTypeHandler engineObjectEntry;
};

// The value and array handler of each built-in class, in the registration order that every
// kind shares (BuiltinScriptFieldClass).
struct ScriptFieldHandlerPair
{
    SerializationCommandFunction valueHandler = nullptr;
    SerializationCommandFunction arrayHandler = nullptr;
};

enum BuiltinScriptFieldClass
{
    kFieldInt32,
    kFieldBoolean,
    kFieldSingle,
    kFieldString,
    kFieldVector3,
    kFieldVector2,
    kFieldQuaternion,
    kFieldColor,
    kFieldBounds,
    kFieldByte,
    kFieldInt16,
    kFieldInt64,
    kFieldChar,
    kFieldVector4,
    kFieldRect,
    kFieldMatrix4x4,
    kFieldColor32,
    kFieldLayerMask,
    kFieldPropertyName,
    kFieldAnimationCurve,
    kFieldGradient,
    kFieldRectOffset,
    kFieldSByte,
    kFieldUInt16,
    kFieldUInt32,
    kFieldUInt64,
    kFieldDouble,
    kFieldGUIStyle,
    kBuiltinScriptFieldClassCount
};

// Fills the table's entries from one handler pair per built-in class, looking each class up by
// name; classes the runtime does not have are left out. Boolean shares Byte's handlers and Char
// UInt16's, whatever the pairs say.
void AddBuiltinScriptFieldHandlers(ScriptFieldHandlerTable& table,
                                   const ScriptFieldHandlerPair (&pairs)[kBuiltinScriptFieldClassCount]);

// Creates and registers the tables of the stream kinds (1, 2, 3), the guided read (5), the
// type-tree build (6), the reference remap (7) and JSON (9 read, 8 write).
// Called when the script manager has loaded its assemblies; a second call replaces the tables.
void CreateScriptFieldHandlerTables();
// Destroys every registered table (runtime shutdown).
void DestroyScriptFieldHandlerTables();
void RegisterScriptFieldHandlerTable(std::uint8_t kind, ScriptFieldHandlerTable* table);
// The table of the code's kind byte, null when that kind has none.
const ScriptFieldHandlerTable* GetScriptFieldHandlerTable(ScriptTransferKind code);

// Extensions append command lists of their own codes to every cache that is built.
using ScriptCommandCacheExtension = void (*)(const ScriptingClass* scriptClass, ScriptCommandCache& cache,
                                             bool& depthWarningReported);
void RegisterScriptCommandCacheExtension(ScriptCommandCacheExtension callback);
void UnregisterScriptCommandCacheExtension(ScriptCommandCacheExtension callback);
std::vector<ScriptCommandCacheExtension> ScriptCommandCacheExtensions();
