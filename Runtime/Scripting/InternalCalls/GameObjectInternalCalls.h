#pragma once

#include "Runtime/Scripting/ScriptingObject.h"

#include <cstdint>

class GameObject;
namespace Velta
{
class Component;
}

// The native side of the script classes VeltaEngine.GameObject and VeltaEngine.Component, and
// the component search that every GetComponent form runs on. A null or destroyed self raises
// NullReferenceException with an empty message before any engine code runs. Main thread only.

GameObject& UnwrapGameObjectSelf(ScriptingObject* self);
Velta::Component& UnwrapComponentSelf(ScriptingObject* self);

// One component search. Direction 0 walks the object and then its children, 1 the object and
// then its parents. arrayOfRequestedType picks the element class of a result array: the
// requested class (true) or VeltaEngine.Component (false).
struct ComponentQuery
{
    GameObject* gameObject = nullptr;
    ScriptingObject* requestedType = nullptr;
    ScriptingObject* resultList = nullptr;
    bool recursive = false;
    bool firstOnly = false;
    bool includeInactive = false;
    std::int32_t direction = 0;
    bool arrayOfRequestedType = true;
};

// First only: the first match's wrapper or null. All: a new array of the matches, or null once
// the result list was filled. A null type raises ArgumentException "Type cannot be null.".
ScriptingObjectPtr ScriptingGetComponents(const ComponentQuery& query);
// The first component of an engine type by one class-to-type lookup and one scan; other types
// through the GetComponent query.
ScriptingObject* ScriptingGetComponentFastPath(GameObject& gameObject, ScriptingObject* type);
// The component whose native type or script class has that name, see the GetComponent(string)
// forms.
ScriptingObject* ScriptingGetComponentByName(GameObject& gameObject, const char* name);

// Undoes the binding of a script object whose constructor fails after binding it (its storage
// goes with the failed construction): the engine object lives on and gets a new wrapper when it
// is next handed to script code.
void UnbindFailedWrapper(ScriptingObject* scriptObject);

ScriptingObjectPtr GameObject_GetComponent(ScriptingObject* self, ScriptingObject* type);
void GameObject_GetComponentFastPath(ScriptingObject* self, ScriptingObject* type, void* slotEnd);
ScriptingObjectPtr GameObject_GetComponentByName(ScriptingObject* self, ScriptingObject* name);
ScriptingObjectPtr GameObject_GetComponentInChildren(ScriptingObject* self, ScriptingObject* type,
                                                     bool includeInactive);
ScriptingObjectPtr GameObject_GetComponentInParent(ScriptingObject* self, ScriptingObject* type);
ScriptingObjectPtr GameObject_GetComponentsInternal(ScriptingObject* self, ScriptingObject* type,
                                                    bool arrayOfRequestedType, bool recursive,
                                                    bool includeInactive, bool parents,
                                                    ScriptingObject* list);
ScriptingObjectPtr GameObject_get_transform(ScriptingObject* self);
std::int32_t GameObject_get_layer(ScriptingObject* self);
void GameObject_set_layer(ScriptingObject* self, std::int32_t layer);
void GameObject_SetActive(ScriptingObject* self, bool active);
bool GameObject_get_activeSelf(ScriptingObject* self);
bool GameObject_get_activeInHierarchy(ScriptingObject* self);
ScriptingObjectPtr GameObject_get_tag(ScriptingObject* self);
void GameObject_set_tag(ScriptingObject* self, ScriptingObject* tag);
ScriptingObjectPtr GameObject_Internal_AddComponentWithType(ScriptingObject* self,
                                                            ScriptingObject* type);
void GameObject_Internal_CreateGameObject(ScriptingObject* scriptObject, ScriptingObject* name);
ScriptingObjectPtr GameObject_Find(ScriptingObject* path);

ScriptingObjectPtr Component_get_transform(ScriptingObject* self);
ScriptingObjectPtr Component_get_gameObject(ScriptingObject* self);
void Component_GetComponentFastPath(ScriptingObject* self, ScriptingObject* type, void* slotEnd);
ScriptingObjectPtr Component_GetComponent(ScriptingObject* self, ScriptingObject* name);
ScriptingObjectPtr Component_GetComponentsForListInternal(ScriptingObject* self,
                                                          ScriptingObject* type,
                                                          ScriptingObject* list);
bool Component_CompareTag(ScriptingObject* self, ScriptingObject* tag);
