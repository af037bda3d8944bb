#include "Runtime/Serialization/ScriptSerialization/JsonScriptFieldHandlers.h"

#include "Platform/Quenix/Array.h"
#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Serialization/BitFieldSerializeTraits.h"
#include "Runtime/Serialization/ColorRGBA32SerializeTraits.h"
#include "Runtime/Serialization/GeometrySerializeTraits.h"
#include "Runtime/Serialization/Json/JsonReadTransfer.h"
#include "Runtime/Serialization/Json/JsonWriteTransfer.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/PropertyNameSerializeTraits.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptCommandCache.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptFieldHandlerTable.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptGUIStyleField.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptFieldValues.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptInstanceAccess.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptRectOffsetField.h"
#include "Runtime/Serialization/ScriptSerialization/SerializationCommandBuilder.h"
#include "Runtime/Serialization/ScriptSerialization/TransferScriptInstance.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
using ObjectRef = Quenix::Ref<Quenix::Object>;
using Read = JsonReadTransfer;
using Write = JsonWriteTransfer;

template <class Transfer>
Transfer& TransferOf(SerializationCommandContext& context)
{
    return *static_cast<Transfer*>(context.transfer);
}

// The JSON form of an engine-object reference: the instance id, or with option 0x1 the
// object's file and local identifier.
struct JsonReference
{
    std::int32_t fileId = 0;
    std::int64_t pathId = 0;

    static const char* TypeName() { return "PPtr<$>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(fileId, "m_FileID", 1);
        transfer.Transfer(pathId, "m_PathID", 1);
    }
};

JsonReference ReferenceOf(const ObjectRef& slot, TransferFlags flags)
{
    const PersistentReference stored = ReferenceToWrite(ManagedObjectInstanceId(slot.Get()), flags);
    return {stored.fileId, stored.pathId};
}

ObjectRef ResolveJsonReference(const JsonReference& reference, TransferFlags flags, const ScriptingClass* fieldClass)
{
    PersistentReference stored;
    stored.fileId = reference.fileId;
    stored.pathId = (flags & kTransferSerializedFileReferences) != 0 ? reference.pathId : 0;
    return ResolveManagedReference(stored, flags, fieldClass);
}

// The members of a nested script object: its commands run against it inside the member.
struct NestedCommandRun
{
    const SerializationCommand* begin = nullptr;
    const SerializationCommand* end = nullptr;
    ScriptInstanceRef target;
    const char* className = "Generic Quenix";

    static const char* TypeName() { return "Generic Quenix"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsReading())
            transfer.SetCurrentTypeName(className); // the key of former field names
        RunSerializationCommands(begin, end, &transfer, target);
    }
};

const char* NestedClassName(const ScriptingClass* scriptClass)
{
    return scriptClass != nullptr ? ScriptingClassName(scriptClass) : "Generic Quenix";
}

void TakeNestedCommands(const SerializationCommand& command, SerializationCommandContext& context,
                        NestedCommandRun& run)
{
    TakeNestedCommands(command, context, run.begin, run.end);
}

void* FieldAddress(const SerializationCommand& command, const SerializationCommandContext& context)
{
    return context.instance.base != nullptr ? ScriptFieldAddress(context.instance, command.info.offset) : nullptr;
}

// ---- values held in place -----------------------------------------------------------------------

template <class Native>
void WriteInPlaceValue(const SerializationCommand& command, SerializationCommandContext& context)
{
    Native none{};
    void* address = FieldAddress(command, context);
    Native& value = address != nullptr ? *static_cast<Native*>(address) : none;
    TransferOf<Write>(context).TransferField(value, command.info.name, command.info.metaFlags);
}

template <class Native>
void WriteInPlaceArray(const SerializationCommand& command, SerializationCommandContext& context)
{
    auto* array = static_cast<Quenix::ArrayObject*>(context.holder->array.Get());
    dynamic_array<Native> view;
    if (array != nullptr && array->ElementSize() == sizeof(Native) && context.holder->length > 0)
    {
        Native* first = static_cast<Native*>(array->Elements());
        view.AssignExternal(first, first + context.holder->length);
    }
    TransferOf<Write>(context).TransferField(view, command.info.name, command.info.metaFlags);
}

template <class Native>
void ReadInPlaceValue(const SerializationCommand& command, SerializationCommandContext& context)
{
    void* address = FieldAddress(command, context);
    if (address == nullptr)
        return;
    TransferOf<Read>(context).TransferField(*static_cast<Native*>(address), command.info.name,
                                            command.info.metaFlags);
}

template <class Native>
void ReadInPlaceArray(const SerializationCommand& command, SerializationCommandContext& context)
{
    Read& transfer = TransferOf<Read>(context);
    dynamic_array<Native> values(kMemTempAlloc);
    transfer.TransferField(values, command.info.name, command.info.metaFlags);
    const auto count = static_cast<std::int32_t>(values.size());
    if (!transfer.DidReadLastProperty() || !FitManagedArrayHolder(*context.holder, command.info.elementClass, count))
        return;
    auto* array = static_cast<Quenix::ArrayObject*>(context.holder->array.Get());
    if (count != 0 && array->ElementSize() == sizeof(Native))
        std::memcpy(array->Elements(), values.data(), values.size() * sizeof(Native));
}

// ---- strings --------------------------------------------------------------------------------------

void WriteStringValue(const SerializationCommand& command, SerializationCommandContext& context)
{
    void* address = FieldAddress(command, context);
    basic_string text = address != nullptr ? Utf8FromManagedString(ScriptReferenceSlot(address)) : basic_string();
    TransferOf<Write>(context).TransferField(text, command.info.name, command.info.metaFlags);
}

void WriteStringArray(const SerializationCommand& command, SerializationCommandContext& context)
{
    ManagedArrayHolder& holder = *context.holder;
    std::vector<basic_string> texts(static_cast<std::size_t>(holder.array && holder.length > 0 ? holder.length : 0));
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = Utf8FromManagedString(ManagedArrayElementSlot(holder, static_cast<std::int32_t>(i)));
    TransferOf<Write>(context).TransferField(texts, command.info.name, command.info.metaFlags);
}

void ReadStringValue(const SerializationCommand& command, SerializationCommandContext& context)
{
    Read& transfer = TransferOf<Read>(context);
    basic_string text;
    transfer.TransferField(text, command.info.name, command.info.metaFlags);
    void* address = FieldAddress(command, context);
    if (transfer.DidReadLastProperty() && address != nullptr)
        ScriptReferenceSlot(address) = ManagedStringFromUtf8(text);
}

void ReadStringArray(const SerializationCommand& command, SerializationCommandContext& context)
{
    Read& transfer = TransferOf<Read>(context);
    std::vector<basic_string> texts;
    transfer.TransferField(texts, command.info.name, command.info.metaFlags);
    const auto count = static_cast<std::int32_t>(texts.size());
    if (!transfer.DidReadLastProperty() || !FitManagedArrayHolder(*context.holder, command.info.elementClass, count))
        return;
    for (std::int32_t i = 0; i < count; ++i)
        ManagedArrayElementSlot(*context.holder, i) = ManagedStringFromUtf8(texts[static_cast<std::size_t>(i)]);
}

// ---- engine object references --------------------------------------------------------------------

void WriteReferenceValue(const SerializationCommand& command, SerializationCommandContext& context)
{
    Write& transfer = TransferOf<Write>(context);
    void* address = FieldAddress(command, context);
    JsonReference reference = address != nullptr ? ReferenceOf(ScriptReferenceSlot(address), transfer.GetFlags())
                                                 : JsonReference{};
    transfer.TransferField(reference, command.info.name, command.info.metaFlags);
}

void WriteReferenceArray(const SerializationCommand& command, SerializationCommandContext& context)
{
    Write& transfer = TransferOf<Write>(context);
    ManagedArrayHolder& holder = *context.holder;
    std::vector<JsonReference> references(
        static_cast<std::size_t>(holder.array && holder.length > 0 ? holder.length : 0));
    for (std::size_t i = 0; i < references.size(); ++i)
        references[i] =
            ReferenceOf(ManagedArrayElementSlot(holder, static_cast<std::int32_t>(i)), transfer.GetFlags());
    transfer.TransferField(references, command.info.name, command.info.metaFlags);
}

void ReadReferenceValue(const SerializationCommand& command, SerializationCommandContext& context)
{
    Read& transfer = TransferOf<Read>(context);
    JsonReference reference;
    transfer.TransferField(reference, command.info.name, command.info.metaFlags);
    void* address = FieldAddress(command, context);
    if (transfer.DidReadLastProperty() && address != nullptr)
        ScriptReferenceSlot(address) = ResolveJsonReference(reference, transfer.GetFlags(), command.info.fieldClass);
}

void ReadReferenceArray(const SerializationCommand& command, SerializationCommandContext& context)
{
    Read& transfer = TransferOf<Read>(context);
    std::vector<JsonReference> references;
    transfer.TransferField(references, command.info.name, command.info.metaFlags);
    const auto count = static_cast<std::int32_t>(references.size());
    if (!transfer.DidReadLastProperty() || !FitManagedArrayHolder(*context.holder, command.info.elementClass, count))
        return;
    for (std::int32_t i = 0; i < count; ++i)
        ManagedArrayElementSlot(*context.holder, i) = ResolveJsonReference(
            references[static_cast<std::size_t>(i)], transfer.GetFlags(), command.info.elementClass);
}

// ---- executors ------------------------------------------------------------------------------------

template <class Transfer>
void RunCallback(const SerializationCommand& command, SerializationCommandContext& context)
{
    const bool wanted = Transfer::IsReading() ? command.after != 0 : command.before != 0;
    if (!wanted || TransferOf<Transfer>(context).HasFlag(kTransferNoSerializationCallbacks) ||
        context.instance.isObject == 0 || context.instance.base == nullptr)
        return;
    ManagedInvocation invocation = ManagedInvocation::ForTargetAndMethod(context.instance.base, command.callback);
    ScriptingObjectPtr exception;
    invocation.InvokeChecked(&exception);
}

template <class Transfer>
void RunArray(const SerializationCommand& command, SerializationCommandContext& context)
{
    RunScriptArrayCommand(command, context, Transfer::IsReading() ? ScriptArrayUse::kRead : ScriptArrayUse::kWrite);
}

template <class Transfer>
void RunNestedClass(const SerializationCommand& command, SerializationCommandContext& context)
{
    NestedCommandRun run;
    TakeNestedCommands(command, context, run);
    ObjectRef keepAlive;
    run.target = NestedScriptInstance(command.info, context.instance, keepAlive);
    run.className = NestedClassName(command.info.fieldClass);
    TransferOf<Transfer>(context).TransferField(run, command.info.name, command.info.metaFlags);
}

std::vector<NestedCommandRun> ElementRuns(const NestedCommandRun& commands, ManagedArrayHolder& holder,
                                          const ScriptingClass* elementClass)
{
    std::vector<NestedCommandRun> runs;
    if (!holder.array || elementClass == nullptr)
        return runs;
    runs.resize(static_cast<std::size_t>(holder.length > 0 ? holder.length : 0), commands);
    for (std::size_t i = 0; i < runs.size(); ++i)
        runs[i].target = ScriptArrayElementInstance(holder, elementClass, static_cast<std::int32_t>(i));
    return runs;
}

void WriteNestedArray(const SerializationCommand& command, SerializationCommandContext& context)
{
    NestedCommandRun commands;
    TakeNestedCommands(command, context, commands);
    commands.className = NestedClassName(command.info.elementClass);
    std::vector<NestedCommandRun> runs = ElementRuns(commands, *context.holder, command.info.elementClass);
    TransferOf<Write>(context).TransferField(runs, command.info.name, command.info.metaFlags);
}

void ReadNestedArray(const SerializationCommand& command, SerializationCommandContext& context)
{
    NestedCommandRun commands;
    TakeNestedCommands(command, context, commands);
    commands.className = NestedClassName(command.info.elementClass);
    Read& transfer = TransferOf<Read>(context);
    const JsonValue* member = transfer.FindMember(transfer.GetCurrentNode(), command.info.name);
    if (member == nullptr)
        return;
    std::vector<NestedCommandRun> runs;
    // The managed array takes the stored length before its elements are read into it; a
    // member of another kind is reported by the array read and changes nothing.
    if (member->IsNull() || member->IsArray())
    {
        const auto count = static_cast<std::int32_t>(member->IsArray() ? member->Size() : 0);
        if (!FitManagedArrayHolder(*context.holder, command.info.elementClass, count))
            return;
        runs = ElementRuns(commands, *context.holder, command.info.elementClass);
    }
    transfer.TransferField(runs, command.info.name, command.info.metaFlags);
}

template <class Native>
constexpr ScriptFieldHandlerPair WritePair()
{
    return {&WriteInPlaceValue<Native>, &WriteInPlaceArray<Native>};
}

template <class Native>
constexpr ScriptFieldHandlerPair ReadPair()
{
    return {&ReadInPlaceValue<Native>, &ReadInPlaceArray<Native>};
}

template <template <class> class Pair>
void FillInPlaceRows(ScriptFieldHandlerPair (&pairs)[kBuiltinScriptFieldClassCount])
{
    pairs[kFieldInt32] = Pair<std::int32_t>::Get();
    pairs[kFieldSingle] = Pair<float>::Get();
    pairs[kFieldVector3] = Pair<Vector3f>::Get();
    pairs[kFieldVector2] = Pair<Vector2f>::Get();
    pairs[kFieldQuaternion] = Pair<Quaternionf>::Get();
    pairs[kFieldColor] = Pair<ColorRGBA>::Get();
    pairs[kFieldBounds] = Pair<AABB>::Get();
    pairs[kFieldByte] = Pair<std::uint8_t>::Get();
    pairs[kFieldInt16] = Pair<std::int16_t>::Get();
    pairs[kFieldInt64] = Pair<std::int64_t>::Get();
    pairs[kFieldVector4] = Pair<Vector4f>::Get();
    pairs[kFieldRect] = Pair<Rectf>::Get();
    pairs[kFieldMatrix4x4] = Pair<Matrix4x4f>::Get();
    pairs[kFieldColor32] = Pair<ColorRGBA32>::Get();
    pairs[kFieldLayerMask] = Pair<BitField>::Get();
    pairs[kFieldPropertyName] = Pair<PropertyName>::Get();
    pairs[kFieldSByte] = Pair<std::int8_t>::Get();
    pairs[kFieldUInt16] = Pair<std::uint16_t>::Get();
    pairs[kFieldUInt32] = Pair<std::uint32_t>::Get();
    pairs[kFieldUInt64] = Pair<std::uint64_t>::Get();
    pairs[kFieldDouble] = Pair<double>::Get();
}

template <class Native>
struct WriteRow
{
    static ScriptFieldHandlerPair Get() { return WritePair<Native>(); }
};

template <class Native>
struct ReadRow
{
    static ScriptFieldHandlerPair Get() { return ReadPair<Native>(); }
};
} // namespace

void BuildJsonWriteHandlerTable(ScriptFieldHandlerTable& table)
{
    ScriptFieldHandlerPair pairs[kBuiltinScriptFieldClassCount] = {};
    FillInPlaceRows<WriteRow>(pairs);
    pairs[kFieldString] = {&WriteStringValue, &WriteStringArray};
    pairs[kFieldRectOffset] = RectOffsetJsonWriteHandlers();
    pairs[kFieldGUIStyle] = GUIStyleJsonWriteHandlers();
    AddBuiltinScriptFieldHandlers(table, pairs);
    table.callbackExecutor = &RunCallback<Write>;
    table.arrayExecutor = &RunArray<Write>;
    table.nestedClassExecutor = &RunNestedClass<Write>;
    table.nestedArrayExecutor = &WriteNestedArray;
    table.engineObjectEntry = {GetCoreScriptingClasses().object, &WriteReferenceValue, &WriteReferenceArray, 0, 1};
}

void BuildJsonReadHandlerTable(ScriptFieldHandlerTable& table)
{
    ScriptFieldHandlerPair pairs[kBuiltinScriptFieldClassCount] = {};
    FillInPlaceRows<ReadRow>(pairs);
    pairs[kFieldString] = {&ReadStringValue, &ReadStringArray};
    pairs[kFieldRectOffset] = RectOffsetJsonReadHandlers();
    pairs[kFieldGUIStyle] = GUIStyleJsonReadHandlers();
    AddBuiltinScriptFieldHandlers(table, pairs);
    table.callbackExecutor = &RunCallback<Read>;
    table.arrayExecutor = &RunArray<Read>;
    table.nestedClassExecutor = &RunNestedClass<Read>;
    table.nestedArrayExecutor = &ReadNestedArray;
    table.engineObjectEntry = {GetCoreScriptingClasses().object, &ReadReferenceValue, &ReadReferenceArray, 0, 1};
}

void AddJsonScriptCommandLists(const ScriptingClass* scriptClass, ScriptCommandCache& cache,
                               bool& depthWarningReported)
{
    BuildCommandListForKindCode(kScriptTransferJsonRead, scriptClass, cache, depthWarningReported);
    BuildCommandListForKindCode(kScriptTransferJsonWrite, scriptClass, cache, depthWarningReported);
}
