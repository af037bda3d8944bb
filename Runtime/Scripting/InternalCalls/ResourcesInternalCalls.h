#pragma once

#include "Runtime/Scripting/ScriptingObject.h"

// The native side of the script class VeltaEngine.Resources: the objects stored under resource
// paths, the built-in resources and every loaded object of a type. Paths match after "\\"
// becomes "/", and without regard to ASCII case. A null type raises NullReferenceException
// "(null)". Main thread only.

ScriptingObjectPtr Resources_Load(ScriptingObject* path, ScriptingObject* type);
ScriptingObjectPtr Resources_LoadAll(ScriptingObject* path, ScriptingObject* type);
ScriptingObjectPtr Resources_GetBuiltinResource(ScriptingObject* type, ScriptingObject* path);
ScriptingObjectPtr Resources_FindObjectsOfTypeAll(ScriptingObject* type);
// Queues the unloading of the assets nothing references and returns its operation.
ScriptingObjectPtr Resources_UnloadUnusedAssets();

// The folder rule of LoadAll: the stored path starts with the requested one (ASCII case
// ignored) and the request is empty, equal in length, followed by "/" in the stored path, or
// ends with "/" itself.
bool ResourcePathIsInFolder(const char* storedPath, std::size_t storedLength, const char* folder,
                            std::size_t folderLength);
