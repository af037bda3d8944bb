#pragma once

#include "Runtime/Scripting/ScriptingObject.h"

#include <cstdint>

// The native side of the script class VeltaEngine.SceneManagement.SceneManager, and the scene
// events the engine's scene manager reports to it. Main thread only.

// The scene load as a script operation; null when the scene cannot be found (the scene
// manager logs why). A negative build index loads by name.
ScriptingObjectPtr SceneManager_LoadSceneAsyncNameIndexInternal(ScriptingObject* sceneName, std::int32_t buildIndex,
                                                                bool additive, bool mustCompleteNextFrame);
// Moves a root game object into the scene whose handle the Scene value holds; ArgumentException
// when the scene is not valid or not loaded or the object is no root.
void SceneManager_INTERNAL_CALL_MoveGameObjectToScene(ScriptingObject* gameObject, const std::int32_t* scene);

// The scene events reach SceneManager's Internal_SceneLoaded, Internal_SceneUnloaded and
// Internal_ActiveSceneChanged while the script runtime runs.
void InstallScriptSceneEventInvokers();
void RemoveScriptSceneEventInvokers();
