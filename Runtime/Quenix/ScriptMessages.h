#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

class GameObject;

// Named messages to the script behaviours of game objects: each behaviour whose class has an
// instance method of that name runs it with the argument (a coroutine when it returns an
// enumerator). True when some behaviour received it.
bool ScriptingSendMessage(GameObject& gameObject, const char* methodName, ScriptingObject* argument);
// The game object, then its descendants depth first.
bool ScriptingBroadcastMessage(GameObject& gameObject, const char* methodName, ScriptingObject* argument);
// The game object, then each ancestor up to the root.
bool ScriptingSendMessageUpwards(GameObject& gameObject, const char* methodName, ScriptingObject* argument);
