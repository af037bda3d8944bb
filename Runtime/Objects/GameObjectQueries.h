#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>
#include <vector>

class EngineMessageId;
class GameObject;
class Object;
struct MessageData;
#include "Runtime/Scripting/ScriptingTypes.h"
struct TypeRecord;

namespace Velta
{
class Component;
}

// Main-thread services over the game-object graph shared by the script API and the engine.

// Delivers the message to the components of every game object that is active in the
// hierarchy. Game objects created during the walk are not visited; destroyed ones are skipped.
void SendMessageToAllGameObjects(const EngineMessageId& message, MessageData& data);

// The enabled camera of the first active game object tagged "MainCamera" that has one; null
// when none (or while no camera class is registered).
Velta::Component* FindMainCamera();

// The most recently activated first.
void CollectActiveGameObjectsWithTag(std::uint16_t tag, std::vector<GameObject*>& out);

// For the script behaviour class itself, the first script behaviour whose script object's
// class is scriptClass or derives from it (null without a class); otherwise the first
// component of the class.
Velta::Component* QueryComponentOfTypeOrScript(const GameObject& gameObject, const TypeRecord& type,
                                               const ScriptingClass* scriptClass);

// The components of the class on the game object and its descendants, depth first in child
// order; without includeInactive, game objects inactive in the hierarchy contribute nothing
// but are still descended into.
void CollectComponentsInChildren(const GameObject& gameObject, bool includeInactive,
                                 const TypeRecord& type, std::vector<Velta::Component*>& out);
void CollectComponentsInChildrenIncludingInactive(const GameObject& gameObject,
                                                  const TypeRecord& type,
                                                  std::vector<Velta::Component*>& out);
// The first component of the class on the game object or up its parent chain.
Velta::Component* FindComponentInParents(const GameObject& gameObject, const TypeRecord& type);

// The transform of a game object or of a component's game object; null for anything else.
Velta::Component* GetTransformOf(const Object* object);

// "name (class)": the class is "VeltaEngine.<class name>", or for a script behaviour its
// script's namespace-qualified class name; "null" for null.
basic_string ObjectToDisplayString(const Object* object);

// The tag id of a tag name given by script code; a null name raises a null-reference script
// exception, an unknown name (or a missing tag manager) the engine's script exception.
std::int32_t TagNameToIdChecked(const char* tagName);

// The names from the root down to the object, joined by "/"; empty for objects that are
// neither game objects nor components and for game objects without a transform.
basic_string GetHierarchyPath(const Object* object);
// The path as engine messages append it: Scene hierarchy path "<path>"; empty without a path.
basic_string FormatSceneHierarchyPath(const Object* object);
