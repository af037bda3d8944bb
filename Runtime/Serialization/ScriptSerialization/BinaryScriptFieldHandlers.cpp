#include "Runtime/Serialization/ScriptSerialization/BinaryScriptFieldHandlers.h"

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/ClassQueries.h"
#include "Platform/Quenix/Primitives.h"
#include "Platform/Quenix/String.h"
#include "Platform/Quenix/StringObject.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Serialization/ByteSwap.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptFieldHandlerTable.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptGUIStyleField.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptFieldValues.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptInstanceAccess.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptRectOffsetField.h"
#include "Runtime/Serialization/ScriptSerialization/TransferScriptInstance.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
using Handler = SerializationCommandFunction;
using ObjectRef = Quenix::Ref<Quenix::Object>;

template <class Transfer>
Transfer& TransferOf(SerializationCommandContext& context)
{
    return *static_cast<Transfer*>(context.transfer);
}

template <class Transfer>
bool ReadFailed(Transfer& transfer)
{
    return transfer.GetCachedReader().HasFailed();
}

// A stored element count, refused (-1, reported as damaged data by the reader) when it is
// negative or when that many elements of the minimum size cannot fit in the data left.
template <class Transfer>
std::int32_t ReadElementCount(Transfer& transfer, std::uint64_t minimumElementSize)
{
    std::int32_t count = 0;
    transfer.ReadArraySize(count);
    CachedBlockReader& reader = transfer.GetCachedReader();
    if (reader.HasFailed())
        return -1;
    if (count < 0)
    {
        reader.LockRange(reader.GetPosition(), ~std::uint64_t(0));
        return -1;
    }
    if (count > 0 && !reader.LockRange(reader.GetPosition(), static_cast<std::uint64_t>(count) * minimumElementSize))
        return -1;
    return count;
}

bool IsBooleanClass(const ScriptingClass* scriptClass)
{
    return scriptClass == &Quenix::Corlib::Boolean();
}

// Stored bytes other than 0 read as true, so damaged data cannot put an invalid bool in a field.
void NormaliseBooleans(std::uint8_t* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = bytes[i] != 0 ? 1 : 0;
}

// Scalars of a layout: N values of type S. The matrix is stored row by row while the value
// keeps it column by column.
template <class S, int N, bool kTransposed>
struct Layout
{
    static constexpr std::size_t kSize = sizeof(S) * N;

    static int MemoryIndex(int streamIndex)
    {
        if constexpr (kTransposed)
            return (streamIndex % 4) * 4 + streamIndex / 4;
        else
            return streamIndex;
    }
};

template <class L, class S, int N>
void ToStreamOrder(const void* value, S (&stream)[N])
{
    S memory[N];
    std::memcpy(memory, value, sizeof(memory));
    for (int i = 0; i < N; ++i)
        stream[i] = memory[L::MemoryIndex(i)];
}

template <class L, class S, int N>
void FromStreamOrder(const S (&stream)[N], void* value)
{
    S memory[N];
    for (int i = 0; i < N; ++i)
        memory[L::MemoryIndex(i)] = stream[i];
    std::memcpy(value, memory, sizeof(memory));
}

// ---- plain values -------------------------------------------------------------------------

template <class Transfer, class S, int N, bool kAlign, bool kTransposed = false>
void ReadPlainValue(const SerializationCommand& command, SerializationCommandContext& context)
{
    using L = Layout<S, N, kTransposed>;
    Transfer& transfer = TransferOf<Transfer>(context);
    S stream[N];
    for (int i = 0; i < N; ++i)
        transfer.TransferBasicData(stream[i]);
    if constexpr (kAlign)
        transfer.Align();
    if (context.instance.base == nullptr || ReadFailed(transfer))
        return;
    void* address = ScriptFieldAddress(context.instance, command.info.offset);
    if constexpr (sizeof(S) == 1)
        if (IsBooleanClass(command.info.fieldClass))
            NormaliseBooleans(reinterpret_cast<std::uint8_t*>(stream), N);
    FromStreamOrder<L>(stream, address);
}

template <class S, int N, bool kAlign, bool kTransposed = false>
void WritePlainValue(const SerializationCommand& command, SerializationCommandContext& context)
{
    using L = Layout<S, N, kTransposed>;
    StreamWriteTransfer& transfer = TransferOf<StreamWriteTransfer>(context);
    S stream[N] = {};
    if (context.instance.base != nullptr)
        ToStreamOrder<L>(ScriptFieldAddress(context.instance, command.info.offset), stream);
    for (int i = 0; i < N; ++i)
        transfer.TransferBasicData(stream[i]);
    if constexpr (kAlign)
        transfer.Align();
}

std::vector<std::uint8_t>& ScratchBytes()
{
    thread_local std::vector<std::uint8_t> scratch;
    return scratch;
}

template <class Transfer, class S, int N, bool kAlign, bool kTransposed = false>
void ReadPlainArray(const SerializationCommand& command, SerializationCommandContext& context)
{
    using L = Layout<S, N, kTransposed>;
    Transfer& transfer = TransferOf<Transfer>(context);
    ManagedArrayHolder& holder = *context.holder;
    const std::int32_t count = ReadElementCount(transfer, L::kSize);
    if (count < 0)
        return;
    ManagedArrayHolder target;
    const bool reuse = holder.array && holder.length == count;
    if (!reuse)
    {
        target = NewManagedArrayHolder(command.info.elementClass, count);
        if (!target.array)
            return;
    }
    auto* array = static_cast<Quenix::ArrayObject*>(reuse ? holder.array.Get() : target.array.Get());
    const std::size_t bytes = static_cast<std::size_t>(count) * L::kSize;
    const bool fits = array->ElementSize() == L::kSize;
    // A reused array keeps its elements when the data turns out damaged: read aside first.
    std::uint8_t* destination = static_cast<std::uint8_t*>(array->Elements());
    if (reuse || !fits)
    {
        ScratchBytes().resize(bytes);
        destination = ScratchBytes().data();
    }
    if (bytes != 0)
        transfer.ReadRaw(destination, bytes);
    if constexpr (kAlign)
        transfer.Align();
    if (ReadFailed(transfer) || !fits)
        return;
    if constexpr (std::is_same_v<Transfer, StreamReadSwapTransfer> && sizeof(S) > 1)
    {
        for (std::size_t i = 0; i < bytes; i += sizeof(S))
        {
            S value;
            std::memcpy(&value, destination + i, sizeof(S));
            SwapEndianBytes(value);
            std::memcpy(destination + i, &value, sizeof(S));
        }
    }
    if constexpr (sizeof(S) == 1)
        if (IsBooleanClass(command.info.elementClass))
            NormaliseBooleans(destination, bytes);
    if constexpr (kTransposed)
    {
        for (std::int32_t i = 0; i < count; ++i)
        {
            S stream[N];
            std::memcpy(stream, destination + i * L::kSize, L::kSize);
            FromStreamOrder<L>(stream, destination + i * L::kSize);
        }
    }
    if (reuse)
        std::memcpy(array->Elements(), destination, bytes);
    else
        holder = std::move(target);
}

template <class S, int N, bool kAlign, bool kTransposed = false>
void WritePlainArray(const SerializationCommand& command, SerializationCommandContext& context)
{
    using L = Layout<S, N, kTransposed>;
    StreamWriteTransfer& transfer = TransferOf<StreamWriteTransfer>(context);
    const ManagedArrayHolder& holder = *context.holder;
    auto* array = static_cast<Quenix::ArrayObject*>(holder.array.Get());
    const bool fits = array != nullptr && array->ElementSize() == L::kSize;
    const std::int32_t count = fits ? holder.length : 0;
    (void)command;
    transfer.WriteArraySize(count);
    if (count > 0)
    {
        if constexpr (kTransposed)
        {
            for (std::int32_t i = 0; i < count; ++i)
            {
                S stream[N];
                ToStreamOrder<L>(array->ElementAddress(static_cast<std::uint32_t>(i)), stream);
                transfer.GetCachedWriter().WriteRaw(stream, L::kSize);
            }
        }
        else
        {
            transfer.GetCachedWriter().WriteRaw(array->Elements(), static_cast<std::size_t>(count) * L::kSize);
        }
    }
    if constexpr (kAlign)
        transfer.Align();
}

// ---- strings ------------------------------------------------------------------------------



template <class Transfer>
void ReadStringValue(const SerializationCommand& command, SerializationCommandContext& context)
{
    Transfer& transfer = TransferOf<Transfer>(context);
    basic_string text;
    transfer.TransferString(text);
    if (context.instance.base == nullptr || ReadFailed(transfer))
        return;
    ScriptReferenceSlot(ScriptFieldAddress(context.instance, command.info.offset)) = ManagedStringFromUtf8(text);
}

void WriteStringValue(const SerializationCommand& command, SerializationCommandContext& context)
{
    StreamWriteTransfer& transfer = TransferOf<StreamWriteTransfer>(context);
    basic_string text;
    if (context.instance.base != nullptr)
        text = Utf8FromManagedString(ScriptReferenceSlot(ScriptFieldAddress(context.instance, command.info.offset)));
    transfer.TransferString(text);
}



template <class Transfer>
void ReadStringArray(const SerializationCommand& command, SerializationCommandContext& context)
{
    Transfer& transfer = TransferOf<Transfer>(context);
    const std::int32_t count = ReadElementCount(transfer, 4);
    if (count < 0)
        return;
    std::vector<basic_string> texts(static_cast<std::size_t>(count));
    for (basic_string& text : texts)
        transfer.TransferString(text);
    if (ReadFailed(transfer) || !FitManagedArrayHolder(*context.holder, command.info.elementClass, count))
        return;
    for (std::int32_t i = 0; i < count; ++i)
        ManagedArrayElementSlot(*context.holder, i) = ManagedStringFromUtf8(texts[static_cast<std::size_t>(i)]);
}

void WriteStringElement(StreamWriteTransfer& transfer, const ObjectRef& slot)
{
    basic_string text = Utf8FromManagedString(slot);
    transfer.TransferString(text);
}

// The count, then each element of a reference-holding array the way WriteElement writes one.
template <void (*WriteElement)(StreamWriteTransfer&, const ObjectRef&)>
void WriteReferenceArray(const SerializationCommand&, SerializationCommandContext& context)
{
    StreamWriteTransfer& transfer = TransferOf<StreamWriteTransfer>(context);
    ManagedArrayHolder& holder = *context.holder;
    const std::int32_t count = holder.array ? holder.length : 0;
    transfer.WriteArraySize(count);
    for (std::int32_t i = 0; i < count; ++i)
        WriteElement(transfer, ManagedArrayElementSlot(holder, i));
}

// ---- engine object references --------------------------------------------------------------

constexpr std::uint64_t kStoredReferenceSize = 12;

template <class Transfer>
PersistentReference ReadStoredReference(Transfer& transfer)
{
    PersistentReference stored;
    transfer.TransferBasicData(stored.fileId);
    transfer.TransferBasicData(stored.pathId);
    return stored;
}

void WriteStoredReference(StreamWriteTransfer& transfer, const ObjectRef& slot)
{
    PersistentReference stored = ReferenceToWrite(ManagedObjectInstanceId(slot.Get()), transfer.GetFlags());
    transfer.TransferBasicData(stored.fileId);
    transfer.TransferBasicData(stored.pathId);
}


template <class Transfer>
void ReadObjectReference(const SerializationCommand& command, SerializationCommandContext& context)
{
    Transfer& transfer = TransferOf<Transfer>(context);
    const PersistentReference stored = ReadStoredReference(transfer);
    if (context.instance.base == nullptr || ReadFailed(transfer))
        return;
    ScriptReferenceSlot(ScriptFieldAddress(context.instance, command.info.offset)) =
        ResolveManagedReference(stored, transfer.GetFlags(), command.info.fieldClass);
}

void WriteObjectReference(const SerializationCommand& command, SerializationCommandContext& context)
{
    StreamWriteTransfer& transfer = TransferOf<StreamWriteTransfer>(context);
    ObjectRef none;
    const ObjectRef& slot = context.instance.base != nullptr
                                ? ScriptReferenceSlot(ScriptFieldAddress(context.instance, command.info.offset))
                                : none;
    WriteStoredReference(transfer, slot);
}

template <class Transfer>
void ReadObjectReferenceArray(const SerializationCommand& command, SerializationCommandContext& context)
{
    Transfer& transfer = TransferOf<Transfer>(context);
    const std::int32_t count = ReadElementCount(transfer, kStoredReferenceSize);
    if (count < 0)
        return;
    std::vector<PersistentReference> stored(static_cast<std::size_t>(count));
    for (PersistentReference& entry : stored)
        entry = ReadStoredReference(transfer);
    if (ReadFailed(transfer) || !FitManagedArrayHolder(*context.holder, command.info.elementClass, count))
        return;
    for (std::int32_t i = 0; i < count; ++i)
        ManagedArrayElementSlot(*context.holder, i) = ResolveManagedReference(stored[static_cast<std::size_t>(i)],
                                                                  transfer.GetFlags(), command.info.elementClass);
}


// ---- executors ------------------------------------------------------------------------------

template <class Transfer>
void RunCallback(const SerializationCommand& command, SerializationCommandContext& context)
{
    Transfer& transfer = TransferOf<Transfer>(context);
    if (transfer.HasFlag(kTransferNoSerializationCallbacks))
        return;
    const bool wanted = Transfer::IsReading() ? command.after != 0 : command.before != 0;
    // Callbacks run on objects; the runtime's value types carry no callback implementations.
    if (!wanted || context.instance.isObject == 0 || context.instance.base == nullptr)
        return;
    ManagedInvocation invocation = ManagedInvocation::ForTargetAndMethod(context.instance.base, command.callback);
    ScriptingObjectPtr exception;
    invocation.InvokeChecked(&exception);
}

template <class Transfer>
void RunNestedClass(const SerializationCommand& command, SerializationCommandContext& context)
{
    const SerializationCommand* begin = nullptr;
    const SerializationCommand* end = nullptr;
    TakeNestedCommands(command, context, begin, end);
    // Past damaged data nothing more is read, so no nested object is made for it either.
    if constexpr (Transfer::IsReading())
        if (ReadFailed(TransferOf<Transfer>(context)))
            return;
    ObjectRef keepAlive;
    const ScriptInstanceRef nested = NestedScriptInstance(command.info, context.instance, keepAlive);
    RunSerializationCommands(begin, end, context.transfer, nested);
}

template <class Transfer>
void RunArray(const SerializationCommand& command, SerializationCommandContext& context)
{
    RunScriptArrayCommand(command, context, Transfer::IsReading() ? ScriptArrayUse::kRead : ScriptArrayUse::kWrite);
}

template <class Transfer>
void RunNestedArray(const SerializationCommand& command, SerializationCommandContext& context)
{
    Transfer& transfer = TransferOf<Transfer>(context);
    ManagedArrayHolder& holder = *context.holder;
    const SerializationCommand* begin = nullptr;
    const SerializationCommand* end = nullptr;
    TakeNestedCommands(command, context, begin, end);
    std::int32_t count = 0;
    if constexpr (Transfer::IsReading())
    {
        count = ReadElementCount(transfer, 1);
        if (count < 0 || !FitManagedArrayHolder(holder, command.info.elementClass, count))
            return;
    }
    else
    {
        count = holder.array ? holder.length : 0;
        transfer.WriteArraySize(count);
    }
    for (std::int32_t i = 0; i < count; ++i)
    {
        if constexpr (Transfer::IsReading())
            if (ReadFailed(transfer))
                return;
        const ScriptInstanceRef element = ScriptArrayElementInstance(holder, command.info.elementClass, i);
        RunSerializationCommands(begin, end, context.transfer, element);
    }
}

// ---- tables ---------------------------------------------------------------------------------

template <class Transfer>
void FillReadTable(ScriptFieldHandlerTable& table)
{
    using T = Transfer;
    ScriptFieldHandlerPair pairs[kBuiltinScriptFieldClassCount] = {};
    pairs[kFieldInt32] = {&ReadPlainValue<T, std::int32_t, 1, false>, &ReadPlainArray<T, std::int32_t, 1, false>};
    pairs[kFieldSingle] = {&ReadPlainValue<T, float, 1, false>, &ReadPlainArray<T, float, 1, false>};
    pairs[kFieldString] = {&ReadStringValue<T>, &ReadStringArray<T>};
    pairs[kFieldVector3] = {&ReadPlainValue<T, float, 3, false>, &ReadPlainArray<T, float, 3, false>};
    pairs[kFieldVector2] = {&ReadPlainValue<T, float, 2, false>, &ReadPlainArray<T, float, 2, false>};
    pairs[kFieldQuaternion] = {&ReadPlainValue<T, float, 4, false>, &ReadPlainArray<T, float, 4, false>};
    pairs[kFieldColor] = pairs[kFieldQuaternion];
    pairs[kFieldBounds] = {&ReadPlainValue<T, float, 6, false>, &ReadPlainArray<T, float, 6, false>};
    pairs[kFieldByte] = {&ReadPlainValue<T, std::uint8_t, 1, true>, &ReadPlainArray<T, std::uint8_t, 1, true>};
    pairs[kFieldInt16] = {&ReadPlainValue<T, std::int16_t, 1, true>, &ReadPlainArray<T, std::int16_t, 1, true>};
    pairs[kFieldInt64] = {&ReadPlainValue<T, std::int64_t, 1, false>, &ReadPlainArray<T, std::int64_t, 1, false>};
    pairs[kFieldVector4] = pairs[kFieldQuaternion];
    pairs[kFieldRect] = pairs[kFieldQuaternion];
    pairs[kFieldMatrix4x4] = {&ReadPlainValue<T, float, 16, false, true>, &ReadPlainArray<T, float, 16, false, true>};
    pairs[kFieldColor32] = {&ReadPlainValue<T, std::uint32_t, 1, false>, &ReadPlainArray<T, std::uint32_t, 1, false>};
    pairs[kFieldLayerMask] = pairs[kFieldColor32];
    pairs[kFieldPropertyName] = {&ReadPlainValue<T, std::int32_t, 1, true>, &ReadPlainArray<T, std::int32_t, 1, false>};
    pairs[kFieldSByte] = {&ReadPlainValue<T, std::int8_t, 1, true>, &ReadPlainArray<T, std::int8_t, 1, true>};
    pairs[kFieldUInt16] = {&ReadPlainValue<T, std::uint16_t, 1, true>, &ReadPlainArray<T, std::uint16_t, 1, true>};
    pairs[kFieldUInt32] = pairs[kFieldColor32];
    pairs[kFieldUInt64] = {&ReadPlainValue<T, std::uint64_t, 1, false>, &ReadPlainArray<T, std::uint64_t, 1, false>};
    pairs[kFieldDouble] = {&ReadPlainValue<T, double, 1, false>, &ReadPlainArray<T, double, 1, false>};
    pairs[kFieldRectOffset] = RectOffsetStreamReadHandlers<T>();
    pairs[kFieldGUIStyle] = GUIStyleStreamReadHandlers<T>();
    AddBuiltinScriptFieldHandlers(table, pairs);
    table.callbackExecutor = &RunCallback<T>;
    table.arrayExecutor = &RunArray<T>;
    table.nestedClassExecutor = &RunNestedClass<T>;
    table.nestedArrayExecutor = &RunNestedArray<T>;
    table.engineObjectEntry = {GetCoreScriptingClasses().object, &ReadObjectReference<T>, &ReadObjectReferenceArray<T>,
                               0, 1};
}
} // namespace

void BuildReadHandlerTable(ScriptFieldHandlerTable& table)
{
    FillReadTable<StreamReadTransfer>(table);
}

void BuildReadSwappedHandlerTable(ScriptFieldHandlerTable& table)
{
    FillReadTable<StreamReadSwapTransfer>(table);
}

void BuildWriteHandlerTable(ScriptFieldHandlerTable& table)
{
    ScriptFieldHandlerPair pairs[kBuiltinScriptFieldClassCount] = {};
    pairs[kFieldInt32] = {&WritePlainValue<std::int32_t, 1, false>, &WritePlainArray<std::int32_t, 1, false>};
    pairs[kFieldSingle] = {&WritePlainValue<float, 1, false>, &WritePlainArray<float, 1, false>};
    pairs[kFieldString] = {&WriteStringValue, &WriteReferenceArray<&WriteStringElement>};
    pairs[kFieldVector3] = {&WritePlainValue<float, 3, false>, &WritePlainArray<float, 3, false>};
    pairs[kFieldVector2] = {&WritePlainValue<float, 2, false>, &WritePlainArray<float, 2, false>};
    pairs[kFieldQuaternion] = {&WritePlainValue<float, 4, false>, &WritePlainArray<float, 4, false>};
    pairs[kFieldColor] = pairs[kFieldQuaternion];
    pairs[kFieldBounds] = {&WritePlainValue<float, 6, false>, &WritePlainArray<float, 6, false>};
    pairs[kFieldByte] = {&WritePlainValue<std::uint8_t, 1, true>, &WritePlainArray<std::uint8_t, 1, true>};
    pairs[kFieldInt16] = {&WritePlainValue<std::int16_t, 1, true>, &WritePlainArray<std::int16_t, 1, true>};
    pairs[kFieldInt64] = {&WritePlainValue<std::int64_t, 1, false>, &WritePlainArray<std::int64_t, 1, false>};
    pairs[kFieldVector4] = pairs[kFieldQuaternion];
    pairs[kFieldRect] = pairs[kFieldQuaternion];
    pairs[kFieldMatrix4x4] = {&WritePlainValue<float, 16, false, true>, &WritePlainArray<float, 16, false, true>};
    pairs[kFieldColor32] = {&WritePlainValue<std::uint32_t, 1, false>, &WritePlainArray<std::uint32_t, 1, false>};
    pairs[kFieldLayerMask] = pairs[kFieldColor32];
    pairs[kFieldPropertyName] = {&WritePlainValue<std::int32_t, 1, true>, &WritePlainArray<std::int32_t, 1, false>};
    pairs[kFieldSByte] = {&WritePlainValue<std::int8_t, 1, true>, &WritePlainArray<std::int8_t, 1, true>};
    pairs[kFieldUInt16] = {&WritePlainValue<std::uint16_t, 1, true>, &WritePlainArray<std::uint16_t, 1, true>};
    pairs[kFieldUInt32] = pairs[kFieldColor32];
    pairs[kFieldUInt64] = {&WritePlainValue<std::uint64_t, 1, false>, &WritePlainArray<std::uint64_t, 1, false>};
    pairs[kFieldDouble] = {&WritePlainValue<double, 1, false>, &WritePlainArray<double, 1, false>};
    pairs[kFieldRectOffset] = RectOffsetStreamWriteHandlers();
    pairs[kFieldGUIStyle] = GUIStyleStreamWriteHandlers();
    AddBuiltinScriptFieldHandlers(table, pairs);
    table.callbackExecutor = &RunCallback<StreamWriteTransfer>;
    table.arrayExecutor = &RunArray<StreamWriteTransfer>;
    table.nestedClassExecutor = &RunNestedClass<StreamWriteTransfer>;
    table.nestedArrayExecutor = &RunNestedArray<StreamWriteTransfer>;
    table.engineObjectEntry = {GetCoreScriptingClasses().object, &WriteObjectReference,
                               &WriteReferenceArray<&WriteStoredReference>, 0, 1};
}
