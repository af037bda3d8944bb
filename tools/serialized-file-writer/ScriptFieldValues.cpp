#include "tools/serialized-file-writer/ScriptFieldValues.h"

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/String.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingGUIStyle.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptFieldTypeCodes.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptInstanceAccess.h"
#include "tools/serialized-file-writer/GUIStyleSourceValue.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace
{
// Deeper than any class the engine would serialize (its own field depth limit is lower).
constexpr int kMaxDepth = 16;
// Bounds the walk up a class's parents.
constexpr int kMaxParents = 64;

const ScriptingField* FindInstanceField(const ScriptingClass* scriptClass, std::string_view name)
{
    int parents = 0;
    for (const ScriptingClass* at = scriptClass; at != nullptr && parents < kMaxParents;
         at = at->parent, ++parents)
        for (std::uint32_t i = 0; i < at->fieldCount; ++i)
            if (!at->fields[i].IsStatic() && name == at->fields[i].name)
                return &at->fields[i];
    return nullptr;
}

// A class of the engine's objects: VeltaEngine.Object or derived from it.
bool IsEngineObjectClass(const ScriptingClass* scriptClass)
{
    int parents = 0;
    for (const ScriptingClass* at = scriptClass; at != nullptr && parents < kMaxParents;
         at = at->parent, ++parents)
        if (std::strcmp(at->classNamespace, "VeltaEngine") == 0 &&
            std::strcmp(at->name, "Object") == 0)
            return true;
    return false;
}

// The immediate-mode GUI's style, kept in an engine record rather than in script fields.
bool IsGUIStyleClass(const ScriptingClass* scriptClass)
{
    return std::strcmp(scriptClass->classNamespace, "VeltaEngine") == 0 &&
           std::strcmp(scriptClass->name, "GUIStyle") == 0;
}

std::string FullName(const ScriptingClass* scriptClass)
{
    return scriptClass->classNamespace[0] != '\0'
               ? std::string(scriptClass->classNamespace) + "." + scriptClass->name
               : std::string(scriptClass->name);
}

template <class T>
void Store(void* address, T value)
{
    std::memcpy(address, &value, sizeof(T));
}
} // namespace

// Where a value lives: at offset (counting the object header) in the owner.
struct ScriptFieldValues::Place
{
    ScriptInstanceRef owner;
    std::int32_t offset = 0;

    void* Address() const { return ScriptFieldAddress(owner, offset); }
};

bool ScriptFieldValues::Assign(ScriptingObject* instance, const ScriptingClass* scriptClass,
                               const rapidjson::Value& fields)
{
    if (!fields.IsObject())
        return Fail("", "\"scriptFields\" must be an object of field values");
    const Place self{{1, instance, scriptClass, -1}, 0};
    return AssignMembers(scriptClass, self, fields, "", 0);
}

bool ScriptFieldValues::AssignMembers(const ScriptingClass* scriptClass, const Place& owner,
                                      const rapidjson::Value& value, const std::string& path,
                                      int depth)
{
    if (!value.IsObject())
        return Fail(path, "expected an object of the fields of " + FullName(scriptClass));
    for (const auto& member : value.GetObject())
    {
        const std::string_view name(member.name.GetString(), member.name.GetStringLength());
        const std::string memberPath =
            path.empty() ? std::string(name) : path + "." + std::string(name);
        const ScriptingField* field = FindInstanceField(scriptClass, name);
        if (field == nullptr || field->Type() == nullptr)
            return Fail(memberPath, "unknown field of " + FullName(scriptClass));
        // The fields of a value type are placed from the value's start, without a header.
        const std::int32_t headerCounted =
            static_cast<std::int32_t>(field->offset) + (owner.owner.isObject != 0 ? 0 : 16);
        const Place place{owner.owner, headerCounted};
        if (!AssignValue(field->Type(), place, member.value, memberPath, depth + 1))
            return false;
    }
    return true;
}

bool ScriptFieldValues::AssignValue(const ScriptingClass* type, const Place& place,
                                    const rapidjson::Value& value, const std::string& path,
                                    int depth)
{
    if (depth > kMaxDepth)
        return Fail(path, "nested deeper than script fields may be");
    const std::int32_t code = ScriptingClassTypeCode(type);
    if (code >= kScriptTypeBoolean && code <= kScriptTypeDouble)
        return AssignPrimitive(code, place.Address(), value, path);
    if (code == kScriptTypeString)
    {
        if (!value.IsString())
            return Fail(path, "expected a string");
        *static_cast<Quenix::String*>(place.Address()) = Quenix::String::FromUtf8(
            value.GetString(), static_cast<std::int32_t>(value.GetStringLength()));
        return true;
    }
    if (IsArrayOrListClass(type))
        return AssignArray(type, place, value, path, depth);
    if (code == kScriptTypeValueType && !type->IsEnum())
    {
        const ScriptInstanceRef& owner = place.owner;
        const std::int32_t at =
            owner.isObject != 0 ? place.offset : owner.valueOffset + place.offset - 16;
        return AssignMembers(type, Place{{0, owner.base, type, at}, 0}, value, path, depth);
    }
    if (IsEngineObjectClass(type))
        return AssignReference(type, place.Address(), value, path);
    if (IsGUIStyleClass(type))
        return AssignStyle(type, place, value, path);
    if (code == kScriptTypeClass && (type->flags & Quenix::kClassSerializable) != 0)
    {
        ScriptFieldInfo info;
        info.fieldClass = type;
        info.offset = place.offset;
        Quenix::Ref<Quenix::Object> keepAlive;
        const ScriptInstanceRef nested = GetFieldObjectInstance(info, place.owner, true, keepAlive);
        if (nested.base == nullptr)
            return Fail(path, "no instance of " + FullName(type) + " could be made");
        return AssignMembers(type, Place{nested, 0}, value, path, depth);
    }
    return Fail(path, "a field of " + FullName(type) + " cannot be given a value");
}

bool ScriptFieldValues::AssignPrimitive(std::int32_t code, void* address,
                                        const rapidjson::Value& value, const std::string& path)
{
    if (code == kScriptTypeBoolean)
    {
        if (!value.IsBool())
            return Fail(path, "expected true or false");
        Store<std::uint8_t>(address, value.GetBool() ? 1 : 0);
        return true;
    }
    if (code == kScriptTypeSingle || code == kScriptTypeDouble)
    {
        if (!value.IsNumber())
            return Fail(path, "expected a number");
        const double number = value.GetDouble();
        if (code == kScriptTypeDouble)
        {
            Store(address, number);
            return true;
        }
        if (std::isfinite(number) && std::fabs(number) > std::numeric_limits<float>::max())
            return Fail(path, "the number is out of the range of float");
        Store(address, static_cast<float>(number));
        return true;
    }
    if (code == kScriptTypeInt32)
    {
        if (!value.IsInt())
            return Fail(path, "expected an integer within the range of int");
        Store(address, static_cast<std::int32_t>(value.GetInt()));
        return true;
    }
    if (code == kScriptTypeInt64)
    {
        if (!value.IsInt64())
            return Fail(path, "expected an integer within the range of long");
        Store(address, static_cast<std::int64_t>(value.GetInt64()));
        return true;
    }
    if (code == kScriptTypeUInt8)
    {
        if (!value.IsUint() || value.GetUint() > 255u)
            return Fail(path, "expected an integer from 0 to 255");
        Store(address, static_cast<std::uint8_t>(value.GetUint()));
        return true;
    }
    return Fail(path, "a field of this number type cannot be given a value");
}

bool ScriptFieldValues::AssignArray(const ScriptingClass* type, const Place& place,
                                    const rapidjson::Value& value, const std::string& path,
                                    int depth)
{
    if (!value.IsArray())
        return Fail(path, "expected an array");
    const ScriptingClass* elementClass = ArrayOrListElementClass(type);
    if (elementClass == nullptr)
        return Fail(path, "the element class of " + FullName(type) + " is unknown");
    ScriptFieldInfo info;
    info.fieldClass = type;
    info.elementClass = elementClass;
    info.offset = place.offset;
    ScriptArrayFieldAccessor accessor;
    accessor.Init(place.owner, info);
    ManagedArrayHolder holder =
        NewManagedArrayHolder(elementClass, static_cast<std::int32_t>(value.Size()));
    if (holder.length < 0)
        return Fail(path, "no array of " + FullName(elementClass) + " could be made");
    auto* array = static_cast<Quenix::ArrayObject*>(holder.array.Get());
    for (rapidjson::SizeType i = 0; i < value.Size(); ++i)
    {
        const std::string elementPath = path + "[" + std::to_string(i) + "]";
        const std::int32_t at = static_cast<std::int32_t>(Quenix::ArrayObject::kElementsOffset +
                                                          i * array->ElementSize());
        // Values sit in the array itself, references in its slots.
        const Place element = elementClass->IsValueType() ? Place{{0, array, elementClass, at}, 16}
                                                          : Place{{1, array, elementClass, -1}, at};
        if (!AssignValue(elementClass, element, value[i], elementPath, depth + 1))
            return false;
    }
    accessor.StoreArray(holder);
    return true;
}

bool ScriptFieldValues::AssignReference(const ScriptingClass* type, void* address,
                                        const rapidjson::Value& value, const std::string& path)
{
    std::string error;
    const std::int32_t instanceId = m_Resolve(type->name, value, error);
    if (!error.empty())
        return Fail(path, error);
    Quenix::Ref<Quenix::Object>& slot = ScriptReferenceSlot(address);
    if (instanceId == 0)
    {
        slot = nullptr;
        return true;
    }
    ScriptingObject* wrapper = ScriptingWrapperForInstanceId(instanceId);
    if (wrapper == nullptr)
        return Fail(path, "the object referred to has no script object");
    slot = Quenix::Ref<Quenix::Object>(wrapper);
    return true;
}

bool ScriptFieldValues::AssignStyle(const ScriptingClass* type, const Place& place,
                                    const rapidjson::Value& value, const std::string& path)
{
    ScriptFieldInfo info;
    info.fieldClass = type;
    info.offset = place.offset;
    Quenix::Ref<Quenix::Object> keepAlive;
    const ScriptInstanceRef style = GetFieldObjectInstance(info, place.owner, true, keepAlive);
    GUIStyle* record = ScriptGUIStyleRecordOf(style.base);
    if (record == nullptr)
        return Fail(path, "no GUIStyle could be made");
    std::string error;
    if (!FillGUIStyleFromSource(*record, value, m_Resolve, error))
        return Fail(path, error);
    InvokeGUIStyleAfterDeserialize(style.base);
    return true;
}

bool ScriptFieldValues::Fail(const std::string& path, const std::string& reason)
{
    m_Error = path.empty() ? reason : "script field \"" + path + "\": " + reason;
    return false;
}
