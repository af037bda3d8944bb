#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

// Classes of the script runtime as the engine sees them. Every lookup gives null for what is
// absent and never raises.

const ScriptingClass* ScriptingClassFromName(const ScriptingImage* image, const char* classNamespace,
                                             const char* name);
const char* ScriptingClassName(const ScriptingClass* scriptClass);      // "" for null
const char* ScriptingClassNamespace(const ScriptingClass* scriptClass); // "" for null
const ScriptingClass* ScriptingClassParent(const ScriptingClass* scriptClass);
const ScriptingImage* ScriptingClassImage(const ScriptingClass* scriptClass);
std::uint32_t ScriptingClassNestedCount(const ScriptingClass* scriptClass);
const ScriptingClass* ScriptingClassNestedAt(const ScriptingClass* scriptClass, std::uint32_t index);
const ScriptingClass* ScriptingClassFindNested(const ScriptingClass* scriptClass, const char* name);
std::uint32_t ScriptingClassFieldCount(const ScriptingClass* scriptClass);
const ScriptingField* ScriptingClassFieldAt(const ScriptingClass* scriptClass, std::uint32_t index);
bool ScriptingClassIsInterface(const ScriptingClass* scriptClass);
bool ScriptingClassIsAbstract(const ScriptingClass* scriptClass);
// Structures, primitives and enums.
bool ScriptingClassIsValueType(const ScriptingClass* scriptClass);
// A generic definition or an instance of one.
bool ScriptingClassIsGeneric(const ScriptingClass* scriptClass);
// True when the class is the parent, derives from it or implements it.
bool ScriptingClassIsSubclassOf(const ScriptingClass* scriptClass, const ScriptingClass* parent);
// True when the class derives from the parent through parents only, the class itself excluded.
bool ScriptingClassDerivesFrom(const ScriptingClass* scriptClass, const ScriptingClass* parent);
// The class of one-dimensional arrays of the element class.
const ScriptingClass* ScriptingClassArrayOf(const ScriptingClass* elementClass);
// Bytes of one array element: 0 void; 1, 2, 4 or 8 by kind (every reference 8); a
// structure's value size; an enum's underlying size; -1 for other kinds.
std::int32_t ScriptingClassElementSize(const ScriptingClass* scriptClass);

// The script-side object that stands for a type (what a script passes as a type argument).
struct ScriptingSystemType
{
    const ScriptingClass* scriptClass = nullptr;
};

inline const ScriptingClass* ScriptingTypeToClass(const ScriptingSystemType* type)
{
    return type != nullptr ? type->scriptClass : nullptr;
}
