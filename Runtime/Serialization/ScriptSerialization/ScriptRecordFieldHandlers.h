#pragma once

#include "Platform/Quenix/Object.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptFieldHandlerTable.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptFieldValues.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptInstanceAccess.h"
#include "Runtime/Serialization/TransferMetaFlags.h"

#include <cstdint>

// Handlers of fields whose script class wraps an engine record (RectOffset, GUIStyle). A kind
// names the record type, finds the record a script object wraps (Of) and says what follows a
// read into an object (AfterRead). Every read goes into a newly constructed record first, so a
// member missing from the stored data takes the record's default; a read that finds the field
// copies the whole record into the field's object, giving a null field (or array slot) a new
// object first. Writes take a copy of the object's record; a null object writes the default.
namespace ScriptRecordFields
{
template <class Transfer>
Transfer& TransferOf(SerializationCommandContext& context)
{
    return *static_cast<Transfer*>(context.transfer);
}

inline TransferMetaFlags FieldMetaFlags(const SerializationCommand& command)
{
    return static_cast<TransferMetaFlags>(command.info.metaFlags);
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

template <class Kind>
typename Kind::Record RecordOfField(const SerializationCommand& command, const SerializationCommandContext& context)
{
    if (context.instance.base == nullptr)
        return typename Kind::Record();
    const Quenix::Ref<Quenix::Object>& slot =
        ScriptReferenceSlot(ScriptFieldAddress(context.instance, command.info.offset));
    const typename Kind::Record* record = Kind::Of(slot.Get());
    return record != nullptr ? *record : typename Kind::Record();
}

template <class Kind, class Transfer>
void ReadRecordField(const SerializationCommand& command, SerializationCommandContext& context)
{
    Transfer& transfer = TransferOf<Transfer>(context);
    typename Kind::Record value;
    transfer.Transfer(value, command.info.name, FieldMetaFlags(command));
    if (context.instance.base == nullptr || !FoundMember(transfer))
        return;
    Quenix::Ref<Quenix::Object> keepAlive;
    const ScriptInstanceRef target = GetFieldObjectInstance(command.info, context.instance, true, keepAlive);
    if (typename Kind::Record* record = Kind::Of(target.base))
        *record = value;
    Kind::AfterRead(target.base);
}

template <class Kind, class Transfer>
void WriteRecordField(const SerializationCommand& command, SerializationCommandContext& context)
{
    typename Kind::Record value = RecordOfField<Kind>(command, context);
    TransferOf<Transfer>(context).Transfer(value, command.info.name, FieldMetaFlags(command));
}

// The managed array is reused when its length is the stored count, else replaced.
template <class Kind, class Transfer>
void ReadRecordArray(const SerializationCommand& command, SerializationCommandContext& context)
{
    Transfer& transfer = TransferOf<Transfer>(context);
    dynamic_array<typename Kind::Record> records;
    transfer.Transfer(records, command.info.name, FieldMetaFlags(command));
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
        if (typename Kind::Record* record = Kind::Of(slot.Get()))
            *record = records[static_cast<std::size_t>(i)];
    }
    for (std::int32_t i = 0; i < count; ++i)
        Kind::AfterRead(ManagedArrayElementSlot(*context.holder, i).Get());
}

template <class Kind, class Transfer>
void WriteRecordArray(const SerializationCommand& command, SerializationCommandContext& context)
{
    dynamic_array<typename Kind::Record> records;
    if (context.holder != nullptr && context.holder->length > 0)
    {
        records.Resize(static_cast<std::size_t>(context.holder->length));
        for (typename Kind::Record& record : records)
            record = typename Kind::Record();
        for (std::int32_t i = 0; i < context.holder->length; ++i)
            if (const typename Kind::Record* record = Kind::Of(ManagedArrayElementSlot(*context.holder, i).Get()))
                records[static_cast<std::size_t>(i)] = *record;
    }
    TransferOf<Transfer>(context).Transfer(records, command.info.name, FieldMetaFlags(command));
}

template <class Kind, class Transfer>
ScriptFieldHandlerPair ReadHandlers()
{
    return {&ReadRecordField<Kind, Transfer>, &ReadRecordArray<Kind, Transfer>};
}

template <class Kind, class Transfer>
ScriptFieldHandlerPair WriteHandlers()
{
    return {&WriteRecordField<Kind, Transfer>, &WriteRecordArray<Kind, Transfer>};
}
} // namespace ScriptRecordFields
