#include "Runtime/Serialization/ScriptSerialization/ScriptFieldTypeCodes.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/Primitives.h"
#include "Runtime/Scripting/ScriptingManager.h"

namespace
{
struct PrimitiveCode
{
    const Quenix::ClassInfo& (*record)();
    std::int32_t code;
};

const PrimitiveCode kPrimitiveCodes[] = {
    {&Quenix::Corlib::Boolean, kScriptTypeBoolean}, {&Quenix::Corlib::Char, kScriptTypeChar},
    {&Quenix::Corlib::SByte, kScriptTypeInt8},      {&Quenix::Corlib::Byte, kScriptTypeUInt8},
    {&Quenix::Corlib::Int16, kScriptTypeInt16},     {&Quenix::Corlib::UInt16, kScriptTypeUInt16},
    {&Quenix::Corlib::Int32, kScriptTypeInt32},     {&Quenix::Corlib::UInt32, kScriptTypeUInt32},
    {&Quenix::Corlib::Int64, kScriptTypeInt64},     {&Quenix::Corlib::UInt64, kScriptTypeUInt64},
    {&Quenix::Corlib::Single, kScriptTypeSingle},   {&Quenix::Corlib::Double, kScriptTypeDouble},
};

} // namespace

std::int32_t ScriptingClassTypeCode(const ScriptingClass* scriptClass)
{
    if (scriptClass == nullptr)
        return 0;
    if (scriptClass->IsArray())
        return kScriptTypeSingleDimensionArray;
    if ((scriptClass->flags & Quenix::kClassPrimitive) != 0)
    {
        for (const PrimitiveCode& entry : kPrimitiveCodes)
            if (&entry.record() == scriptClass)
                return entry.code;
    }
    if (scriptClass->IsValueType())
        return kScriptTypeValueType;
    if (scriptClass == &Quenix::Corlib::StringClass())
        return kScriptTypeString;
    if (scriptClass == &Quenix::Corlib::ObjectClass())
        return kScriptTypeObject;
    if ((scriptClass->flags & Quenix::kClassGenericInstance) != 0)
        return kScriptTypeGenericInstance;
    return kScriptTypeClass;
}

bool IsArrayOrListClass(const ScriptingClass* scriptClass)
{
    return ScriptingClassTypeCode(scriptClass) == kScriptTypeSingleDimensionArray || IsCorlibList(scriptClass);
}

const ScriptingClass* ArrayOrListElementClass(const ScriptingClass* scriptClass)
{
    if (scriptClass == nullptr)
        return nullptr;
    if (scriptClass->IsArray())
        return scriptClass->ElementClass();
    if (IsCorlibList(scriptClass))
    {
        const ScriptingField* items = ListItemsField(scriptClass);
        const ScriptingClass* itemsClass = items != nullptr ? items->Type() : nullptr;
        return itemsClass != nullptr ? itemsClass->ElementClass() : nullptr;
    }
    return nullptr;
}
