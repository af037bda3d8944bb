#include "Runtime/Serialization/ScriptSerialization/SerializationCommandBuilder.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/ClassQueries.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/Primitives.h"
#include "Platform/Quenix/Reflection.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptCommandCache.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptFieldHandlerTable.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptFieldTypeCodes.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptSerializationContextObject.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr std::uint32_t kFieldAccessMask = 0x0007;
constexpr std::uint32_t kFieldAccessPublic = 6;
constexpr std::uint32_t kFieldNeverSerialized = 0xB0; // static, init-only, not-serialized

const ScriptingClass* EngineObjectClass()
{
    return GetCoreScriptingClasses().object;
}

bool IsEngineObjectClass(const ScriptingClass* scriptClass)
{
    const ScriptingClass* engineObject = EngineObjectClass();
    return engineObject != nullptr && Quenix::IsSubclassOf(scriptClass, engineObject);
}

bool IsScriptAssemblyImage(const Quenix::Image* image)
{
    const QuenixManager* manager = GetQuenixManagerInstance();
    if (image == nullptr || manager == nullptr)
        return false;
    const std::vector<const ScriptingImage*>& images = manager->Images();
    return std::find(images.begin(), images.end(), image) != images.end();
}

bool IsSerializableNestedClass(const ScriptingClass* scriptClass)
{
    if (scriptClass == nullptr || (scriptClass->flags & Quenix::kClassSerializable) == 0)
        return false;
    if (scriptClass->IsAbstract() || scriptClass->IsInterface() ||
        (scriptClass->flags & Quenix::kClassGenericDefinition) != 0)
        return false;
    if (scriptClass->image == &Quenix::CorlibImage())
        return false;
    return IsScriptAssemblyImage(scriptClass->image);
}

bool HasSerializeField(const ScriptingField* field)
{
    if ((field->flags & Quenix::kSerializeField) != 0)
        return true;
    const ScriptingClass* attribute = GetCoreScriptingClasses().serializeField;
    return attribute != nullptr && Quenix::FieldHasAttribute(field, attribute);
}

bool HasSerializePrivateVariables(const ScriptingClass* scriptClass)
{
    const ScriptingClass* attribute = GetCoreScriptingClasses().serializePrivateVariables;
    return attribute != nullptr && Quenix::ClassHasAttribute(scriptClass, attribute);
}

void ReportDepthLimit(SerializationCommandList& list, const ScriptFieldContext& field)
{
    if (list.depthWarningReported != 0)
        return;
    std::string hierarchy;
    int number = kScriptFieldDepthLimit;
    int guard = 0;
    for (const ScriptFieldContext* context = &field; context != nullptr && guard <= kScriptFieldDepthLimit * 4;
         context = context->enclosing, --number, ++guard)
    {
        char line[512];
        std::snprintf(line, sizeof(line), "%i: %s\n", number, ScriptFieldFullName(*context).c_str());
        hierarchy += line;
    }
    const std::int32_t instanceId = IsMainThread() ? ScriptInstanceIdForClass(field.declaringClass) : 0;
    const std::string name = ScriptFieldFullName(field);
    std::vector<char> message(hierarchy.size() + name.size() + 256);
    std::snprintf(message.data(), message.size(),
                  "Serialization depth limit %i exceeded at '%s'. There may be an object composition cycle in one or "
                  "more of your serialized classes.\n\nSerialization hierarchy:\n%s",
                  kScriptFieldDepthLimit - 1, name.c_str(), hierarchy.c_str());
    VELTA_LOG_ENTRY(static_cast<const char*>(message.data()), kLogFlagWarning, instanceId);
    list.depthWarningReported = 1;
}

ScriptFieldInfo MakeFieldInfo(const ScriptFieldContext& context)
{
    ScriptFieldInfo info;
    info.field = context.field;
    info.name = context.name;
    info.fieldClass = context.fieldClass;
    info.className = context.fieldClass != nullptr ? context.fieldClass->name : "";
    info.typeCode = context.typeCode;
    // The runtime measures the fields of value types from the value itself; commands count the
    // header at every level.
    const bool inValue = context.declaringClass != nullptr && context.declaringClass->IsValueType();
    info.offset = static_cast<std::int32_t>(context.field->offset) + (inValue ? 16 : 0);
    info.metaFlags = context.metaFlags;
    info.elementClass = context.fieldClass;
    info.elementTypeCode = context.typeCode;
    info.isValueType = context.fieldClass != nullptr && context.fieldClass->IsValueType() ? 1 : 0;
    return info;
}

void AppendCallbackCommand(const ScriptCommandBuild& build, SerializationCommandList& list, bool before)
{
    const ScriptingClass* receiver = GetCoreScriptingClasses().iSerializationCallbackReceiver;
    if (receiver == nullptr || build.table->callbackExecutor == nullptr ||
        !Quenix::IsSubclassOf(build.scriptClass, receiver))
        return;
    const ScriptingMethod* method = Quenix::FindMethod(
        build.scriptClass, before ? "OnBeforeSerialize" : "OnAfterDeserialize", 0, Quenix::kSearchNoStatic);
    if (method == nullptr)
        return;
    SerializationCommand command;
    command.execute = build.table->callbackExecutor;
    command.callback = method;
    command.before = before ? 1 : 0;
    command.after = before ? 0 : 1;
    list.commands.push_back(command);
}

// Builds the nested class into a sub-list and appends the head command and the sub-list.
bool AppendNestedRun(const ScriptCommandBuild& build, SerializationCommandList& list, const ScriptingClass* nestedClass,
                     std::int32_t depth, const ScriptFieldContext& enclosing, SerializationCommand head)
{
    if (!IsSerializableNestedClass(nestedClass))
        return false;
    SerializationCommandList sub;
    sub.depthWarningReported = list.depthWarningReported;
    BuildSerializationCommands({nestedClass, depth, build.code, build.table}, sub, false, &enclosing);
    list.depthWarningReported |= sub.depthWarningReported;
    if (IsReferencesOnly(build.code) && sub.commands.empty())
        return false;
    head.nestedCount = static_cast<std::int32_t>(sub.commands.size());
    list.commands.push_back(head);
    list.commands.insert(list.commands.end(), sub.commands.begin(), sub.commands.end());
    return true;
}

void EmitArrayFieldCommands(const ScriptCommandBuild& build, SerializationCommandList& list,
                            const ScriptFieldContext& field)
{
    const ScriptingClass* elementClass = ArrayOrListElementClass(field.fieldClass);
    if (elementClass == nullptr)
        return;
    ScriptFieldContext element = field;
    element.depth = field.depth + 1;
    element.elementClass = elementClass;

    SerializationCommand command;
    command.execute = build.table->arrayExecutor;
    command.info = MakeFieldInfo(field);
    command.info.elementClass = elementClass;
    command.info.elementTypeCode = ScriptingClassTypeCode(elementClass);

    ScriptFieldContext elementLookup = element;
    elementLookup.fieldClass = elementClass;
    if (const ScriptFieldTypeHandler* entry = FindScriptFieldTypeHandler(*build.table, elementClass, elementLookup))
    {
        command.info.metaFlags |= entry->metaFlags;
        command.elementHandler = entry->arrayHandler;
        if (entry->arrayHandler != nullptr)
        {
            if (!IsReferencesOnly(build.code) || entry->canHoldReferences != 0)
                list.commands.push_back(command);
            return;
        }
    }
    const std::int32_t elementCode = command.info.elementTypeCode;
    if (elementCode != kScriptTypeValueType && elementCode != kScriptTypeClass)
        return;
    command.elementHandler = build.table->nestedArrayExecutor;
    command.info.elementClassName = elementClass->name;
    AppendNestedRun(build, list, elementClass, element.depth, element, command);
}

void EmitFieldCommands(const ScriptCommandBuild& build, SerializationCommandList& list, const ScriptFieldContext& field)
{
    if (IsArrayOrListClass(field.fieldClass))
    {
        EmitArrayFieldCommands(build, list, field);
        return;
    }
    SerializationCommand command;
    command.info = MakeFieldInfo(field);
    if (const ScriptFieldTypeHandler* entry = FindScriptFieldTypeHandler(*build.table, field.fieldClass, field))
    {
        command.info.metaFlags |= entry->metaFlags;
        if (entry->valueHandler != nullptr)
        {
            if (!IsReferencesOnly(build.code) || entry->canHoldReferences != 0)
            {
                command.execute = entry->valueHandler;
                list.commands.push_back(command);
            }
            return;
        }
    }
    // Generic classes other than lists (the exposed-reference class is not part of this
    // runtime) carry no serialized data.
    if (field.typeCode != kScriptTypeValueType && field.typeCode != kScriptTypeClass)
        return;
    command.execute = build.table->nestedClassExecutor;
    AppendNestedRun(build, list, field.fieldClass, field.depth + 1, field, command);
}

bool StopsBaseClassWalk(const ScriptingClass* parent)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    return parent == core.quenixBehaviour || parent == core.scriptableObject || parent == core.object ||
           parent == &Quenix::Corlib::ObjectClass() || parent == &Quenix::Corlib::ValueType() ||
           IsCorlibDictionary(parent);
}
} // namespace

std::string ScriptFieldFullName(const ScriptFieldContext& field)
{
    const ScriptingClass* declaring = field.declaringClass;
    const char* className = declaring != nullptr ? declaring->name : "";
    const char* classNamespace = declaring != nullptr ? declaring->classNamespace : "";
    std::string text;
    if (classNamespace != nullptr && classNamespace[0] != '\0')
        text = std::string(classNamespace) + "::";
    return text + className + "." + (field.name != nullptr ? field.name : "");
}

const ScriptFieldTypeHandler* FindScriptFieldTypeHandler(const ScriptFieldHandlerTable& table,
                                                         const ScriptingClass* scriptClass,
                                                         const ScriptFieldContext& field)
{
    if (scriptClass == nullptr)
        return nullptr;
    if (scriptClass->IsEnum())
    {
        const ScriptingClass* underlying = scriptClass->ElementClass();
        const std::int32_t code = ScriptingClassTypeCode(underlying);
        if (code == kScriptTypeInt64 || code == kScriptTypeUInt64)
        {
            VELTA_LOG_ENTRY(FormatUnsupportedEnumFieldMessage(field.field), kLogFlagError, 0);
            return nullptr;
        }
        scriptClass = underlying;
    }
    for (const ScriptFieldTypeHandler& entry : table.entries)
        if (entry.scriptClass == scriptClass)
            return &entry;
    if (ScriptingClassTypeCode(scriptClass) == kScriptTypeClass && IsEngineObjectClass(scriptClass) &&
        table.engineObjectEntry.scriptClass != nullptr)
        return &table.engineObjectEntry;
    return nullptr;
}

bool ShouldSerializeScriptField(SerializationCommandList& list, const ScriptingClass* declaringClass,
                                std::int32_t depth, const ScriptFieldContext& field)
{
    if ((field.attributes & kFieldNeverSerialized) != 0)
        return false;
    if (IsCorlibDictionary(field.fieldClass))
        return false;
    if (field.typeCode == kScriptTypeClass)
    {
        if (Quenix::DerivesFrom(field.fieldClass, &Quenix::Corlib::MulticastDelegate()))
            return false;
        if (field.fieldClass == declaringClass && !IsEngineObjectClass(field.fieldClass))
            return false;
    }
    if (depth >= kScriptFieldDepthLimit &&
        (field.typeCode == kScriptTypeClass || IsArrayOrListClass(field.fieldClass)))
    {
        ReportDepthLimit(list, field);
        return false;
    }
    if (field.name == nullptr || std::strchr(field.name, '.') != nullptr)
        return false;
    if ((field.attributes & kFieldAccessMask) == kFieldAccessPublic)
        return true;
    return HasSerializePrivateVariables(declaringClass) || HasSerializeField(field.field);
}

void BuildSerializationCommands(const ScriptCommandBuild& build, SerializationCommandList& list, bool isBaseClass,
                                const ScriptFieldContext* enclosing)
{
    const ScriptingClass* scriptClass = build.scriptClass;
    if (scriptClass == nullptr || build.table == nullptr)
        return;
    if (!isBaseClass)
        AppendCallbackCommand(build, list, true);

    const ScriptingClass* parent = scriptClass->parent;
    if (parent != nullptr && !StopsBaseClassWalk(parent))
        BuildSerializationCommands({parent, build.depth, build.code, build.table}, list, true, nullptr);

    for (std::uint32_t i = 0; i < scriptClass->fieldCount; ++i)
    {
        const ScriptingField& field = scriptClass->fields[i];
        ScriptFieldContext context;
        context.field = &field;
        context.fieldClass = field.Type();
        context.declaringClass = scriptClass;
        context.typeCode = ScriptingClassTypeCode(context.fieldClass);
        context.attributes = field.flags & 0xFFFF;
        context.name = field.name;
        context.code = build.code;
        context.depth = build.depth;
        context.enclosing = enclosing;
        if (context.fieldClass != nullptr && ShouldSerializeScriptField(list, scriptClass, build.depth, context))
            EmitFieldCommands(build, list, context);
    }

    if (!isBaseClass)
        AppendCallbackCommand(build, list, false);
}

void BuildCommandListForKind(const ScriptFieldHandlerTable& table, ScriptTransferKind code,
                             const ScriptingClass* scriptClass, ScriptCommandCache& cache, bool& depthWarningReported)
{
    SerializationCommandList list;
    list.depthWarningReported = depthWarningReported ? 1 : 0;
    BuildSerializationCommands({scriptClass, 0, code, &table}, list, false, nullptr);
    depthWarningReported = list.depthWarningReported != 0;
    list.commands.shrink_to_fit();
    cache.AddList(code, std::move(list));
}

void BuildCommandListForKindCode(ScriptTransferKind code, const ScriptingClass* scriptClass, ScriptCommandCache& cache,
                                 bool& depthWarningReported)
{
    if (const ScriptFieldHandlerTable* table = GetScriptFieldHandlerTable(code))
        BuildCommandListForKind(*table, code, scriptClass, cache, depthWarningReported);
}

SerializationCommandList BuildTemporaryCommandList(const ScriptFieldHandlerTable& table, ScriptTransferKind code,
                                                   const ScriptingClass* scriptClass)
{
    SerializationCommandList list;
    BuildSerializationCommands({scriptClass, 0, code, &table}, list, false, nullptr);
    return list;
}
