#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"

#include <cstdarg>
#include <cstdint>

class GameObject;
class Object;
class basic_string;
#include "Runtime/Scripting/ScriptingTypes.h"
struct TypeRecord;

namespace Velta
{
class Component;
}

// Adding components under the engine's rules (requirements, conflicts, multiplicity) and the
// test of whether one may be removed. Operations that may refuse take an optional error text
// into which they write why, and return null or false; refusals change nothing.

struct ComponentToAdd
{
    const TypeRecord* type;
    const ScriptingClass* scriptClass;
};
using ComponentToAddList = dynamic_array<ComponentToAdd>;

Velta::Component* AddComponentChecked(GameObject& gameObject, const TypeRecord* type,
                                      const ScriptingClass* scriptClass, basic_string* error);
// A leading "VeltaEngine." is ignored.
Velta::Component* AddComponentByName(GameObject& gameObject, const char* className,
                                     basic_string* error);
// Adds each named class in order, up to a null name; each refusal is logged as an error and
// the next name is tried.
void AddComponentsByNames(GameObject& gameObject, const char* firstClassName, ...);
void AddComponentsByNamesV(GameObject& gameObject, const char* firstClassName,
                           va_list furtherNames);

// The rule check: fills the result list in creation order, the requested class last.
bool CollectComponentsToAdd(GameObject& gameObject, const TypeRecord& type,
                            const ScriptingClass* scriptClass, ComponentToAddList& result,
                            ComponentToAddList& pending, basic_string* error);

// Creates and attaches one component without the rule check.
Velta::Component* AddComponentInternal(GameObject& gameObject, const TypeRecord* type,
                                       const ScriptingClass* scriptClass, Object* scriptAsset,
                                       basic_string* error);
Velta::Component* AddComponentWithScriptClass(GameObject& gameObject, const TypeRecord* type,
                                              const ScriptingClass* scriptClass,
                                              basic_string* error);
// No rules, no transform special case, no message.
Velta::Component* AddComponentUnchecked(GameObject& gameObject, const TypeRecord& type);
Velta::Component* ProduceComponent(const TypeRecord& type, basic_string* error);

Velta::Component* FindConflictingComponent(const GameObject& gameObject, const TypeRecord& type);
bool IsAdditionAllowedByCount(const GameObject& gameObject, const TypeRecord* type);
std::size_t CountComponentsOfType(const GameObject& gameObject, const TypeRecord& type);

bool CanRemoveComponent(const Velta::Component& component, basic_string* error);
