#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <string>

// Sets the fields of a script instance from the "scriptFields" of a source object, so that
// the engine's own script-field write stores them: numbers, booleans and strings; structures
// (Vector3, ...) and nested serializable classes as objects member by member; GUIStyles as
// objects of their stored members (see GUIStyleSourceValue.h); arrays and
// List<T> as arrays; references to engine objects as path ids or {"m_FileID", "m_PathID"}.
//
// A reference resolves through `resolve`, which gives the instance id of the object referred
// to (of the engine class named) or an error. The walk follows the script classes, whose
// nesting is bounded; JSON nested deeper is refused on the way.
class ScriptFieldValues
{
public:
    // (the engine class name the field holds, the JSON reference, the error) -> instance id, 0
    // for an error or a null reference.
    using ReferenceResolver = std::function<std::int32_t(
        const char* className, const rapidjson::Value& reference, std::string& error)>;

    explicit ScriptFieldValues(ReferenceResolver resolve) : m_Resolve(std::move(resolve)) {}

    // False with Error() set to "script field "a.b[2]": what is wrong".
    bool Assign(ScriptingObject* instance, const ScriptingClass* scriptClass,
                const rapidjson::Value& fields);
    const std::string& Error() const { return m_Error; }

private:
    struct Place;
    bool AssignMembers(const ScriptingClass* scriptClass, const Place& owner,
                       const rapidjson::Value& value, const std::string& path, int depth);
    bool AssignValue(const ScriptingClass* type, const Place& place, const rapidjson::Value& value,
                     const std::string& path, int depth);
    bool AssignPrimitive(std::int32_t code, void* address, const rapidjson::Value& value,
                         const std::string& path);
    bool AssignArray(const ScriptingClass* type, const Place& place, const rapidjson::Value& value,
                     const std::string& path, int depth);
    bool AssignReference(const ScriptingClass* type, void* address, const rapidjson::Value& value,
                         const std::string& path);
    bool AssignStyle(const ScriptingClass* type, const Place& place, const rapidjson::Value& value,
                     const std::string& path);
    bool Fail(const std::string& path, const std::string& reason);

    ReferenceResolver m_Resolve;
    std::string m_Error;
};
