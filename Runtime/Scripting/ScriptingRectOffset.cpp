#include "Runtime/Scripting/ScriptingRectOffset.h"

#include "Runtime/Scripting/ScriptingNativeRecord.h"

namespace
{
constexpr const char* kRecordField = "m_NativeOffsets";
} // namespace

RectOffset* ScriptRectOffsetRecord(const ScriptingObject* object)
{
    return static_cast<RectOffset*>(ScriptNativeRecord(object, kRecordField));
}

void SetScriptRectOffsetRecord(ScriptingObject* object, RectOffset* record)
{
    SetScriptNativeRecord(object, kRecordField, record);
}
