#pragma once

#include "Runtime/Serialization/ScriptSerialization/ScriptTransferKind.h"
#include "Runtime/Serialization/ScriptSerialization/SerializationCommand.h"

#include <cstdint>
#include <string>

struct ScriptFieldHandlerTable;
struct ScriptFieldTypeHandler;
struct ScriptCommandCache;

// Fields of nested classes, and elements of arrays and lists, one level deeper than their
// holder; class-typed and array fields from this depth on are refused.
inline constexpr std::int32_t kScriptFieldDepthLimit = 8;

// One candidate field while a class's list is built.
struct ScriptFieldContext
{
    const ScriptingField* field = nullptr;
    const ScriptingClass* fieldClass = nullptr;
    const ScriptingClass* declaringClass = nullptr;
    std::int32_t typeCode = 0;
    std::uint32_t attributes = 0;
    const char* name = "";
    ScriptTransferKind code = 0;
    std::uint32_t metaFlags = 0;
    std::int32_t depth = 0;
    const ScriptFieldContext* enclosing = nullptr; // null at the top of a build and for inherited fields
    const ScriptingClass* elementClass = nullptr;  // arrays and lists
};

struct ScriptCommandBuild
{
    const ScriptingClass* scriptClass = nullptr;
    std::int32_t depth = 0;
    ScriptTransferKind code = 0;
    const ScriptFieldHandlerTable* table = nullptr;
};

// Appends the commands of the class to the list: its serialization callbacks (unless it is
// being built as a base class), the fields of its base classes, then its own.
void BuildSerializationCommands(const ScriptCommandBuild& build, SerializationCommandList& list, bool isBaseClass,
                                const ScriptFieldContext* enclosing);
bool ShouldSerializeScriptField(SerializationCommandList& list, const ScriptingClass* declaringClass,
                                std::int32_t depth, const ScriptFieldContext& field);
const ScriptFieldTypeHandler* FindScriptFieldTypeHandler(const ScriptFieldHandlerTable& table,
                                                         const ScriptingClass* scriptClass,
                                                         const ScriptFieldContext& field);
// "Namespace::Class.field", or "Class.field" in the empty namespace.
std::string ScriptFieldFullName(const ScriptFieldContext& field);

// Builds the class's list of the code into the next slot of the cache.
void BuildCommandListForKind(const ScriptFieldHandlerTable& table, ScriptTransferKind code,
                             const ScriptingClass* scriptClass, ScriptCommandCache& cache, bool& depthWarningReported);
void BuildCommandListForKindCode(ScriptTransferKind code, const ScriptingClass* scriptClass, ScriptCommandCache& cache,
                                 bool& depthWarningReported);
// The list of one class for one transfer (kinds that are not cached).
SerializationCommandList BuildTemporaryCommandList(const ScriptFieldHandlerTable& table, ScriptTransferKind code,
                                                   const ScriptingClass* scriptClass);
