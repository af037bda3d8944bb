#include "Runtime/Serialization/ScriptSerialization/SafeReadScriptFieldHandlers.h"

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Primitives.h"
#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Serialization/BitFieldSerializeTraits.h"
#include "Runtime/Serialization/ColorRGBA32SerializeTraits.h"
#include "Runtime/Serialization/GeometrySerializeTraits.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/PropertyNameSerializeTraits.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptFieldHandlerTable.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptGUIStyleField.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptFieldValues.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptInstanceAccess.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptRectOffsetField.h"
#include "Runtime/Serialization/ScriptSerialization/TransferScriptInstance.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace
{
using Safe = TypeTreeSafeReadTransfer;
using ObjectRef = Quenix::Ref<Quenix::Object>;

// Plain values are found by name and type; values with members by name alone.
constexpr int kMatchType = 0;
constexpr int kMatchName = kSafeReadAcceptAnyType;

Safe& TransferOf(SerializationCommandContext& context)
{
    return *static_cast<Safe*>(context.transfer);
}

bool IsBooleanClass(const ScriptingClass* scriptClass)
{
    return scriptClass == &Quenix::Corlib::Boolean();
}

// What the stored node of a field held for the reader.
struct StoredField
{
    bool found = false;
    // Stored with a type that no conversion turns into the requested one: the stored type.
    const char* unconvertibleType = nullptr;
};

// The stored node of the field into the value. A stored node of another type is converted
// when a conversion is known, else left.
template <class Native>
StoredField ReadNative(Safe& transfer, const char* name, Native& value, int options)
{
    StoredField stored;
    if constexpr (kIsContiguousBasicArrayElement<Native>)
    {
        if (options == kMatchType && transfer.TryReadPlannedValue(value, name))
        {
            stored.found = true;
            return stored;
        }
    }
    ConversionFunction converter = nullptr;
    const int result = transfer.BeginNode(name, SerializeTraits<Native>::TypeName(), &converter, options);
    if (result == kSafeReadFieldAbsent)
        return stored;
    stored.found = true;
    if (result > 0)
        SerializeTraits<Native>::Transfer(value, transfer);
    else if (converter != nullptr)
        converter(&value, transfer);
    else
        stored.unconvertibleType = transfer.CurrentNode().Type();
    transfer.EndNode();
    return stored;
}

// Reported once per script class and stored tree (a tree belongs to one file), since every
// object of the class in that file has the same mismatch.
void WarnUnconvertible(const SerializationCommand& command, const SerializationCommandContext& context,
                       const Safe& transfer, const char* storedType, const char* requestedType)
{
    static std::mutex mutex;
    static std::set<std::pair<const void*, const void*>> reported;
    const ScriptingClass* scriptClass = context.instance.scriptClass;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!reported.insert({scriptClass, transfer.CurrentNode().GetTree()}).second)
            return;
    }
    VELTA_LOG_ENTRY(FormatString("The field '%s.%s' was stored as '%s', which cannot be read as '%s'; it keeps its "
                                 "default value.",
                                 ScriptingClassName(scriptClass), command.info.name, storedType, requestedType),
                    kLogFlagWarning, 0);
}

// Stored data of version 1 kept the upper sixteen layers in one flag bit.
StoredField ReadLayerMask(Safe& transfer, const char* name, BitField& value, int)
{
    StoredField stored;
    ConversionFunction converter = nullptr;
    const int result = transfer.BeginNode(name, "BitField", &converter, kMatchName);
    if (result == kSafeReadFieldAbsent)
        return stored;
    stored.found = true;
    if (result > 0)
    {
        const int storedVersion = transfer.CurrentNode().Node().m_Version;
        transfer.Transfer(value.m_Bits, "m_Bits");
        if (storedVersion == 1 && (value.m_Bits & SerializeTraits<BitField>::kVersion1UpperBitsFlag) != 0)
            value.m_Bits |= SerializeTraits<BitField>::kUpperBits;
    }
    else if (converter != nullptr)
    {
        converter(&value, transfer);
    }
    transfer.EndNode();
    return stored;
}

template <class Native>
using ReadFunction = StoredField (*)(Safe&, const char*, Native&, int);

void NormaliseBooleans(std::uint8_t* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = bytes[i] != 0 ? 1 : 0;
}

// ---- values read in place ---------------------------------------------------------------------

// The field's memory has the engine value's layout, so the value is read into a copy of it;
// members the stored data lacks keep what the field held.
template <class Native, int kOptions, ReadFunction<Native> kRead = &ReadNative<Native>>
void ReadInPlaceValue(const SerializationCommand& command, SerializationCommandContext& context)
{
    if (context.instance.base == nullptr)
        return;
    void* address = ScriptFieldAddress(context.instance, command.info.offset);
    Native value;
    std::memcpy(&value, address, sizeof(Native));
    Safe& transfer = TransferOf(context);
    const StoredField stored = kRead(transfer, command.info.name, value, kOptions);
    if (stored.unconvertibleType != nullptr)
        WarnUnconvertible(command, context, transfer, stored.unconvertibleType, SerializeTraits<Native>::TypeName());
    if (!stored.found)
        return;
    if constexpr (sizeof(Native) == 1)
        if (IsBooleanClass(command.info.fieldClass))
            NormaliseBooleans(reinterpret_cast<std::uint8_t*>(&value), 1);
    std::memcpy(address, &value, sizeof(Native));
}

// Opens the field's "vector" node and reads its elements with read(values); false when the
// field was not stored (or stored as something else, which leaves no elements).
template <class Values, class ReadElements>
bool ReadVector(Safe& transfer, const char* name, Values& values, ReadElements read)
{
    const int result = transfer.BeginNode(name, "vector", nullptr, kMatchName);
    if (result == kSafeReadFieldAbsent)
        return false;
    if (result > 0)
        read(values);
    transfer.EndNode();
    return transfer.DidReadLastProperty();
}

template <class Native, int kOptions, ReadFunction<Native> kRead = &ReadNative<Native>>
void ReadInPlaceArray(const SerializationCommand& command, SerializationCommandContext& context)
{
    Safe& transfer = TransferOf(context);
    std::vector<Native> values;
    const bool stored = ReadVector(transfer, command.info.name, values, [&](std::vector<Native>& into) {
        if constexpr (kRead == &ReadNative<Native>)
        {
            transfer.TransferSTLStyleArray(into);
        }
        else
        {
            std::int32_t count = 0;
            if (!transfer.BeginArray("Array", "Array", count))
                return;
            into.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
            for (Native& element : into)
                kRead(transfer, "data", element, kOptions);
            transfer.EndArray();
        }
    });
    const auto count = static_cast<std::int32_t>(values.size());
    if (!stored || !FitManagedArrayHolder(*context.holder, command.info.elementClass, count))
        return;
    auto* array = static_cast<Quenix::ArrayObject*>(context.holder->array.Get());
    if (count == 0 || array->ElementSize() != sizeof(Native))
        return;
    if constexpr (sizeof(Native) == 1)
        if (IsBooleanClass(command.info.elementClass))
            NormaliseBooleans(reinterpret_cast<std::uint8_t*>(values.data()), values.size());
    std::memcpy(array->Elements(), values.data(), values.size() * sizeof(Native));
}

// ---- strings ------------------------------------------------------------------------------------

void ReadStringField(const SerializationCommand& command, SerializationCommandContext& context)
{
    Safe& transfer = TransferOf(context);
    basic_string text;
    const StoredField stored = ReadNative(transfer, command.info.name, text, kMatchType);
    if (stored.unconvertibleType != nullptr)
        WarnUnconvertible(command, context, transfer, stored.unconvertibleType, "string");
    if (!stored.found || !transfer.DidReadLastProperty())
        return;
    if (context.instance.base != nullptr)
        ScriptReferenceSlot(ScriptFieldAddress(context.instance, command.info.offset)) = ManagedStringFromUtf8(text);
}

void ReadStringArray(const SerializationCommand& command, SerializationCommandContext& context)
{
    Safe& transfer = TransferOf(context);
    std::vector<basic_string> texts;
    const bool stored = ReadVector(transfer, command.info.name, texts,
                                   [&](std::vector<basic_string>& into) { transfer.TransferSTLStyleArray(into); });
    const auto count = static_cast<std::int32_t>(texts.size());
    if (!stored || !FitManagedArrayHolder(*context.holder, command.info.elementClass, count))
        return;
    for (std::int32_t i = 0; i < count; ++i)
        ManagedArrayElementSlot(*context.holder, i) = ManagedStringFromUtf8(texts[static_cast<std::size_t>(i)]);
}

// ---- engine object references -------------------------------------------------------------------

// False when the reference is not stored; a stored one of another type reads as none.
bool ReadReference(Safe& transfer, const char* name, PersistentReference& stored)
{
    const int result = transfer.BeginNode(name, "PPtr<$>", nullptr, kMatchName);
    if (result == kSafeReadFieldAbsent)
        return false;
    if (result > 0)
    {
        transfer.Transfer(stored.fileId, "m_FileID");
        transfer.Transfer(stored.pathId, "m_PathID");
    }
    transfer.EndNode();
    return transfer.DidReadLastProperty();
}

void ReadReferenceField(const SerializationCommand& command, SerializationCommandContext& context)
{
    Safe& transfer = TransferOf(context);
    PersistentReference stored;
    if (!ReadReference(transfer, command.info.name, stored) || context.instance.base == nullptr)
        return;
    ScriptReferenceSlot(ScriptFieldAddress(context.instance, command.info.offset)) =
        ResolveManagedReference(stored, transfer.GetFlags(), command.info.fieldClass);
}

void ReadReferenceArray(const SerializationCommand& command, SerializationCommandContext& context)
{
    Safe& transfer = TransferOf(context);
    std::vector<PersistentReference> stored;
    const bool found = ReadVector(transfer, command.info.name, stored, [&](std::vector<PersistentReference>& into) {
        std::int32_t count = 0;
        if (!transfer.BeginArray("Array", "Array", count))
            return;
        into.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
        for (PersistentReference& element : into)
            ReadReference(transfer, "data", element);
        transfer.EndArray();
    });
    const auto count = static_cast<std::int32_t>(stored.size());
    if (!found || !FitManagedArrayHolder(*context.holder, command.info.elementClass, count))
        return;
    for (std::int32_t i = 0; i < count; ++i)
        ManagedArrayElementSlot(*context.holder, i) = ResolveManagedReference(
            stored[static_cast<std::size_t>(i)], transfer.GetFlags(), command.info.elementClass);
}

// ---- executors --------------------------------------------------------------------------------

void RunAfterDeserialize(const SerializationCommand& command, SerializationCommandContext& context)
{
    Safe& transfer = TransferOf(context);
    if (command.after == 0 || transfer.HasFlag(kTransferNoSerializationCallbacks) || context.instance.isObject == 0 ||
        context.instance.base == nullptr)
        return;
    ManagedInvocation invocation = ManagedInvocation::ForTargetAndMethod(context.instance.base, command.callback);
    ScriptingObjectPtr exception;
    invocation.InvokeChecked(&exception);
}

void ReadArrayCommand(const SerializationCommand& command, SerializationCommandContext& context)
{
    RunScriptArrayCommand(command, context, ScriptArrayUse::kRead);
}

void ReadNestedClass(const SerializationCommand& command, SerializationCommandContext& context)
{
    ObjectRef keepAlive;
    const ScriptInstanceRef nested = NestedScriptInstance(command.info, context.instance, keepAlive);
    const SerializationCommand* begin = nullptr;
    const SerializationCommand* end = nullptr;
    TakeNestedCommands(command, context, begin, end);
    Safe& transfer = TransferOf(context);
    if (transfer.BeginNode(command.info.name, command.info.className, nullptr, kMatchName) == kSafeReadFieldAbsent)
        return;
    RunSerializationCommands(begin, end, context.transfer, nested);
    transfer.EndNode();
}

void ReadNestedArray(const SerializationCommand& command, SerializationCommandContext& context)
{
    const SerializationCommand* begin = nullptr;
    const SerializationCommand* end = nullptr;
    TakeNestedCommands(command, context, begin, end);
    const ScriptingClass* elementClass = command.info.elementClass;
    const char* elementName = elementClass != nullptr ? ScriptingClassName(elementClass) : "Generic Quenix";
    Safe& transfer = TransferOf(context);
    if (transfer.BeginNode(command.info.name, elementName, nullptr, kMatchName) == kSafeReadFieldAbsent)
        return;
    ManagedArrayHolder& holder = *context.holder;
    std::int32_t count = holder.length < 0 ? 0 : holder.length;
    if (transfer.BeginArray("Array", "Array", count))
    {
        if (count >= 0 && elementClass != nullptr && FitManagedArrayHolder(holder, elementClass, count))
        {
            for (std::int32_t i = 0; i < count; ++i)
            {
                const ScriptInstanceRef element = ScriptArrayElementInstance(holder, elementClass, i);
                if (transfer.BeginNode("data", elementName, nullptr, kMatchName) == kSafeReadFieldAbsent)
                    continue;
                RunSerializationCommands(begin, end, context.transfer, element);
                transfer.EndNode();
            }
        }
        transfer.EndArray();
    }
    transfer.EndNode();
}
} // namespace

void BuildSafeReadHandlerTable(ScriptFieldHandlerTable& table)
{
#define VELTA_IN_PLACE(Native, Options)                                                                                \
    {&ReadInPlaceValue<Native, Options>, &ReadInPlaceArray<Native, Options>}
    ScriptFieldHandlerPair pairs[kBuiltinScriptFieldClassCount] = {};
    pairs[kFieldInt32] = VELTA_IN_PLACE(std::int32_t, kMatchType);
    pairs[kFieldSingle] = VELTA_IN_PLACE(float, kMatchType);
    pairs[kFieldString] = {&ReadStringField, &ReadStringArray};
    pairs[kFieldVector3] = VELTA_IN_PLACE(Vector3f, kMatchName);
    pairs[kFieldVector2] = VELTA_IN_PLACE(Vector2f, kMatchName);
    pairs[kFieldQuaternion] = VELTA_IN_PLACE(Quaternionf, kMatchName);
    pairs[kFieldColor] = VELTA_IN_PLACE(ColorRGBA, kMatchName);
    pairs[kFieldBounds] = VELTA_IN_PLACE(AABB, kMatchName);
    pairs[kFieldByte] = VELTA_IN_PLACE(std::uint8_t, kMatchType);
    pairs[kFieldInt16] = VELTA_IN_PLACE(std::int16_t, kMatchType);
    pairs[kFieldInt64] = VELTA_IN_PLACE(std::int64_t, kMatchType);
    pairs[kFieldVector4] = VELTA_IN_PLACE(Vector4f, kMatchName);
    pairs[kFieldRect] = VELTA_IN_PLACE(Rectf, kMatchName);
    pairs[kFieldMatrix4x4] = VELTA_IN_PLACE(Matrix4x4f, kMatchName);
    pairs[kFieldColor32] = VELTA_IN_PLACE(ColorRGBA32, kMatchName);
    pairs[kFieldLayerMask] = {&ReadInPlaceValue<BitField, kMatchName, &ReadLayerMask>,
                              &ReadInPlaceArray<BitField, kMatchName, &ReadLayerMask>};
    pairs[kFieldPropertyName] = VELTA_IN_PLACE(PropertyName, kMatchName);
    pairs[kFieldSByte] = VELTA_IN_PLACE(std::int8_t, kMatchType);
    pairs[kFieldUInt16] = VELTA_IN_PLACE(std::uint16_t, kMatchType);
    pairs[kFieldUInt32] = VELTA_IN_PLACE(std::uint32_t, kMatchType);
    pairs[kFieldUInt64] = VELTA_IN_PLACE(std::uint64_t, kMatchType);
    pairs[kFieldDouble] = VELTA_IN_PLACE(double, kMatchType);
#undef VELTA_IN_PLACE
    pairs[kFieldRectOffset] = RectOffsetSafeReadHandlers();
    pairs[kFieldGUIStyle] = GUIStyleSafeReadHandlers();
    AddBuiltinScriptFieldHandlers(table, pairs);
    table.callbackExecutor = &RunAfterDeserialize;
    table.arrayExecutor = &ReadArrayCommand;
    table.nestedClassExecutor = &ReadNestedClass;
    table.nestedArrayExecutor = &ReadNestedArray;
    table.engineObjectEntry = {GetCoreScriptingClasses().object, &ReadReferenceField, &ReadReferenceArray, 0, 1};
}
