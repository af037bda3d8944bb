#pragma once

#include "Runtime/Scripting/ScriptingObject.h"

#include <cstdint>

// The native side of the script class VeltaEngine.PlayerPrefs, over the engine's preferences
// store. The store takes every write, so the try calls answer true. Main thread only.

bool PlayerPrefs_TrySetInt(ScriptingObject* key, std::int32_t value);
bool PlayerPrefs_TrySetFloat(ScriptingObject* key, float value);
bool PlayerPrefs_TrySetSetString(ScriptingObject* key, ScriptingObject* value);
std::int32_t PlayerPrefs_GetInt(ScriptingObject* key, std::int32_t defaultValue);
float PlayerPrefs_GetFloat(ScriptingObject* key, float defaultValue);
ScriptingObjectPtr PlayerPrefs_GetString(ScriptingObject* key, ScriptingObject* defaultValue);
bool PlayerPrefs_HasKey(ScriptingObject* key);
void PlayerPrefs_DeleteKey(ScriptingObject* key);
