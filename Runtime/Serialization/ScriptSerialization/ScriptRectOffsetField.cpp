#include "Runtime/Serialization/ScriptSerialization/ScriptRectOffsetField.h"

#include "Runtime/Core/Math/RectOffset.h"
#include "Runtime/Scripting/ScriptingRectOffset.h"
#include "Runtime/Serialization/GeometrySerializeTraits.h"
#include "Runtime/Serialization/Json/JsonReadTransfer.h"
#include "Runtime/Serialization/Json/JsonWriteTransfer.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptFieldHandlerTable.h"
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
} // namespace

template <class Transfer>
ScriptFieldHandlerPair RectOffsetStreamReadHandlers()
{
    return {&ReadStreamRectOffset<Transfer>, nullptr};
}

template ScriptFieldHandlerPair RectOffsetStreamReadHandlers<StreamReadTransfer>();
template ScriptFieldHandlerPair RectOffsetStreamReadHandlers<StreamReadSwapTransfer>();

ScriptFieldHandlerPair RectOffsetStreamWriteHandlers()
{
    return {&WriteStreamRectOffset, nullptr};
}

ScriptFieldHandlerPair RectOffsetSafeReadHandlers()
{
    return {&ReadNamedRectOffset<TypeTreeSafeReadTransfer>, nullptr};
}

ScriptFieldHandlerPair RectOffsetJsonReadHandlers()
{
    return {&ReadNamedRectOffset<JsonReadTransfer>, nullptr};
}

ScriptFieldHandlerPair RectOffsetJsonWriteHandlers()
{
    return {&WriteJsonRectOffset, nullptr};
}
