#include "Runtime/Serialization/ScriptSerialization/ScriptRectOffsetField.h"

#include "Runtime/Core/Math/RectOffset.h"
#include "Runtime/Scripting/ScriptingRectOffset.h"
#include "Runtime/Serialization/GeometrySerializeTraits.h"
#include "Runtime/Serialization/Json/JsonReadTransfer.h"
#include "Runtime/Serialization/Json/JsonWriteTransfer.h"
#include "Platform/Quenix/Object.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptFieldHandlerTable.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptFieldValues.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptInstanceAccess.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

namespace
{
template <class Transfer>
Transfer& TransferOf(SerializationCommandContext& context)
{
    return *static_cast<Transfer*>(context.transfer);
}

RectOffset RectOffsetOfField(const SerializationCommand& command, const SerializationCommandContext& context)
{
    if (context.instance.base == nullptr)
        return RectOffset();
    const Quenix::Ref<Quenix::Object>& slot =
        ScriptReferenceSlot(ScriptFieldAddress(context.instance, command.info.offset));
    const RectOffset* record = ScriptRectOffsetRecord(slot.Get());
    return record != nullptr ? *record : RectOffset();
}

void StoreRectOffsetInField(const SerializationCommand& command, const SerializationCommandContext& context,
                            const RectOffset& value)
{
    Quenix::Ref<Quenix::Object> keepAlive;
    const ScriptInstanceRef target = GetFieldObjectInstance(command.info, context.instance, true, keepAlive);
    if (RectOffset* record = ScriptRectOffsetRecord(target.base))
        *record = value;
}

template <class Transfer>
void ReadStreamRectOffset(const SerializationCommand& command, SerializationCommandContext& context)
{
    Transfer& transfer = TransferOf<Transfer>(context);
    RectOffset value;
    transfer.TransferBasicData(value.left);
    transfer.TransferBasicData(value.right);
    transfer.TransferBasicData(value.top);
    transfer.TransferBasicData(value.bottom);
    if (context.instance.base == nullptr || transfer.GetCachedReader().HasFailed())
        return;
    StoreRectOffsetInField(command, context, value);
}

void WriteStreamRectOffset(const SerializationCommand& command, SerializationCommandContext& context)
{
    StreamWriteTransfer& transfer = TransferOf<StreamWriteTransfer>(context);
    RectOffset value = RectOffsetOfField(command, context);
    transfer.TransferBasicData(value.left);
    transfer.TransferBasicData(value.right);
    transfer.TransferBasicData(value.top);
    transfer.TransferBasicData(value.bottom);
}

// A present member replaces the whole record: members missing inside it become 0.
template <class Transfer>
void ReadNamedRectOffset(const SerializationCommand& command, SerializationCommandContext& context)
{
    Transfer& transfer = TransferOf<Transfer>(context);
    RectOffset value;
    transfer.Transfer(value, command.info.name, static_cast<TransferMetaFlags>(command.info.metaFlags));
    if (context.instance.base == nullptr || !transfer.DidReadLastProperty())
        return;
    StoreRectOffsetInField(command, context, value);
}

void WriteJsonRectOffset(const SerializationCommand& command, SerializationCommandContext& context)
{
    RectOffset value = RectOffsetOfField(command, context);
    TransferOf<JsonWriteTransfer>(context).Transfer(value, command.info.name,
                                                    static_cast<TransferMetaFlags>(command.info.metaFlags));
}
// Whether the read found the member: a stream read finds it unless the data was damaged.
template <class Transfer>
bool FoundMember(Transfer& transfer)
{
    if constexpr (requires { transfer.DidReadLastProperty(); })
        return transfer.DidReadLastProperty();
    else
        return !transfer.GetCachedReader().HasFailed();
}

// The managed array is reused when its length is the stored count, else replaced; every element
// slot holds a RectOffset (a new one for a null slot) that receives its record.
template <class Transfer>
void ReadRectOffsetArray(const SerializationCommand& command, SerializationCommandContext& context)
{
    Transfer& transfer = TransferOf<Transfer>(context);
    dynamic_array<RectOffset> records;
    transfer.Transfer(records, command.info.name, static_cast<TransferMetaFlags>(command.info.metaFlags));
    if (context.holder == nullptr || !FoundMember(transfer))
        return;
    const auto count = static_cast<std::int32_t>(records.size());
    if (!FitManagedArrayHolder(*context.holder, command.info.elementClass, count))
        return;
    for (std::int32_t i = 0; i < count; ++i)
    {
        Quenix::Ref<Quenix::Object>& slot = ManagedArrayElementSlot(*context.holder, i);
        if (!slot)
            slot = NewScriptObjectLogged(command.info.elementClass);
        if (RectOffset* record = ScriptRectOffsetRecord(slot.Get()))
            *record = records[static_cast<std::size_t>(i)];
    }
}

// A null element gives an all-zero record.
template <class Transfer>
void WriteRectOffsetArray(const SerializationCommand& command, SerializationCommandContext& context)
{
    dynamic_array<RectOffset> records;
    if (context.holder != nullptr && context.holder->length > 0)
    {
        records.Resize(static_cast<std::size_t>(context.holder->length));
        for (RectOffset& record : records)
            record = RectOffset();
        for (std::int32_t i = 0; i < context.holder->length; ++i)
            if (const RectOffset* record = ScriptRectOffsetRecord(ManagedArrayElementSlot(*context.holder, i).Get()))
                records[static_cast<std::size_t>(i)] = *record;
    }
    TransferOf<Transfer>(context).Transfer(records, command.info.name,
                                           static_cast<TransferMetaFlags>(command.info.metaFlags));
}
} // namespace

template <class Transfer>
ScriptFieldHandlerPair RectOffsetStreamReadHandlers()
{
    return {&ReadStreamRectOffset<Transfer>, &ReadRectOffsetArray<Transfer>};
}

template ScriptFieldHandlerPair RectOffsetStreamReadHandlers<StreamReadTransfer>();
template ScriptFieldHandlerPair RectOffsetStreamReadHandlers<StreamReadSwapTransfer>();

ScriptFieldHandlerPair RectOffsetStreamWriteHandlers()
{
    return {&WriteStreamRectOffset, &WriteRectOffsetArray<StreamWriteTransfer>};
}

ScriptFieldHandlerPair RectOffsetSafeReadHandlers()
{
    return {&ReadNamedRectOffset<TypeTreeSafeReadTransfer>, &ReadRectOffsetArray<TypeTreeSafeReadTransfer>};
}

ScriptFieldHandlerPair RectOffsetJsonReadHandlers()
{
    return {&ReadNamedRectOffset<JsonReadTransfer>, &ReadRectOffsetArray<JsonReadTransfer>};
}

ScriptFieldHandlerPair RectOffsetJsonWriteHandlers()
{
    return {&WriteJsonRectOffset, &WriteRectOffsetArray<JsonWriteTransfer>};
}
