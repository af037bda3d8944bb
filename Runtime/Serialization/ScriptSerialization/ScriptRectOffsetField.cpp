#include "Runtime/Serialization/ScriptSerialization/ScriptRectOffsetField.h"

#include "Runtime/Core/Math/RectOffset.h"
#include "Runtime/Scripting/ScriptingRectOffset.h"
#include "Runtime/Serialization/GeometrySerializeTraits.h"
#include "Runtime/Serialization/Json/JsonReadTransfer.h"
#include "Runtime/Serialization/Json/JsonWriteTransfer.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptRecordFieldHandlers.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

namespace
{
struct RectOffsetKind
{
    using Record = RectOffset;
    static Record* Of(const ScriptingObject* object) { return ScriptRectOffsetRecord(object); }
    static void AfterRead(ScriptingObject*) {}
};
} // namespace

template <class Transfer>
ScriptFieldHandlerPair RectOffsetStreamReadHandlers()
{
    return ScriptRecordFields::ReadHandlers<RectOffsetKind, Transfer>();
}

template ScriptFieldHandlerPair RectOffsetStreamReadHandlers<StreamReadTransfer>();
template ScriptFieldHandlerPair RectOffsetStreamReadHandlers<StreamReadSwapTransfer>();

ScriptFieldHandlerPair RectOffsetStreamWriteHandlers()
{
    return ScriptRecordFields::WriteHandlers<RectOffsetKind, StreamWriteTransfer>();
}

ScriptFieldHandlerPair RectOffsetSafeReadHandlers()
{
    return ScriptRecordFields::ReadHandlers<RectOffsetKind, TypeTreeSafeReadTransfer>();
}

ScriptFieldHandlerPair RectOffsetJsonReadHandlers()
{
    return ScriptRecordFields::ReadHandlers<RectOffsetKind, JsonReadTransfer>();
}

ScriptFieldHandlerPair RectOffsetJsonWriteHandlers()
{
    return ScriptRecordFields::WriteHandlers<RectOffsetKind, JsonWriteTransfer>();
}
