#include "Runtime/Serialization/ScriptSerialization/ScriptGUIStyleField.h"

#include "Platform/Quenix/Array.h"
#include "Runtime/IMGUI/GUIStyleSerializeTraits.h"
#include "Runtime/Scripting/ScriptingGUIStyle.h"
#include "Runtime/Serialization/Json/JsonReadTransfer.h"
#include "Runtime/Serialization/Json/JsonWriteTransfer.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptRecordFieldHandlers.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

namespace
{
struct GUIStyleKind
{
    using Record = GUIStyle;
    static Record* Of(const ScriptingObject* object) { return ScriptGUIStyleRecordOf(object); }
    static void AfterRead(ScriptingObject* object) { InvokeGUIStyleAfterDeserialize(object); }
};

using ScriptRecordFields::FieldMetaFlags;
using ScriptRecordFields::TransferOf;

// A default record describes the field; the field holds a style object, so no offset is
// recorded.
void DescribeStyleField(const SerializationCommand& command, SerializationCommandContext& context)
{
    GUIStyle style;
    TransferOf<TypeTreeBuildTransfer>(context).Transfer(style, command.info.name, FieldMetaFlags(command));
}

void DescribeStyleArray(const SerializationCommand& command, SerializationCommandContext& context)
{
    dynamic_array<GUIStyle> styles;
    TransferOf<TypeTreeBuildTransfer>(context).Transfer(styles, command.info.name, FieldMetaFlags(command));
}

void RemapStyle(ReferenceRemapTransfer& transfer, const Quenix::Ref<Quenix::Object>& slot, const char* name)
{
    if (GUIStyle* record = ScriptGUIStyleRecordOf(slot.Get()))
        transfer.Transfer(*record, name);
}

void RemapStyleField(const SerializationCommand& command, SerializationCommandContext& context)
{
    if (context.instance.base == nullptr)
        return;
    RemapStyle(TransferOf<ReferenceRemapTransfer>(context),
               ScriptReferenceSlot(ScriptFieldAddress(context.instance, command.info.offset)), command.info.name);
}

void RemapStyleArray(const SerializationCommand&, SerializationCommandContext& context)
{
    ManagedArrayHolder& holder = *context.holder;
    auto* array = static_cast<Quenix::ArrayObject*>(holder.array.Get());
    for (std::int32_t i = 0; array != nullptr && i < holder.length; ++i)
        RemapStyle(TransferOf<ReferenceRemapTransfer>(context),
                   ScriptReferenceSlot(array->ElementAddress(static_cast<std::uint32_t>(i))), "data");
}
} // namespace

template <class Transfer>
ScriptFieldHandlerPair GUIStyleStreamReadHandlers()
{
    return ScriptRecordFields::ReadHandlers<GUIStyleKind, Transfer>();
}

template ScriptFieldHandlerPair GUIStyleStreamReadHandlers<StreamReadTransfer>();
template ScriptFieldHandlerPair GUIStyleStreamReadHandlers<StreamReadSwapTransfer>();

ScriptFieldHandlerPair GUIStyleStreamWriteHandlers()
{
    return ScriptRecordFields::WriteHandlers<GUIStyleKind, StreamWriteTransfer>();
}

ScriptFieldHandlerPair GUIStyleSafeReadHandlers()
{
    return ScriptRecordFields::ReadHandlers<GUIStyleKind, TypeTreeSafeReadTransfer>();
}

ScriptFieldHandlerPair GUIStyleTypeTreeHandlers()
{
    return {&DescribeStyleField, &DescribeStyleArray};
}

ScriptFieldHandlerPair GUIStyleRemapHandlers()
{
    return {&RemapStyleField, &RemapStyleArray};
}

ScriptFieldHandlerPair GUIStyleJsonReadHandlers()
{
    return ScriptRecordFields::ReadHandlers<GUIStyleKind, JsonReadTransfer>();
}

ScriptFieldHandlerPair GUIStyleJsonWriteHandlers()
{
    return ScriptRecordFields::WriteHandlers<GUIStyleKind, JsonWriteTransfer>();
}
