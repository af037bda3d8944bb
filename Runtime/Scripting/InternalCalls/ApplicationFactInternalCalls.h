#pragma once

#include "Runtime/Scripting/ScriptingObject.h"

#include <cstdint>

// The native side of the script class VeltaEngine.Application: facts about the running
// player and the two settings scripts may change. Main thread only.

bool Application_get_isPlaying();
bool Application_get_isEditor();
// The runtime platform number of this player (8).
std::int32_t Application_get_platform();
// Accepted and ignored: the platform decides.
void Application_set_runInBackground(bool run);
// The player's data folder.
ScriptingObjectPtr Application_get_dataPath();
// The writable per-user folder; empty when the platform reports none.
ScriptingObjectPtr Application_get_persistentDataPath();
// The bundle's short version, else its version.
ScriptingObjectPtr Application_get_version();
ScriptingObjectPtr Application_get_identifier();
ScriptingObjectPtr Application_get_productName();
// Hands the URL to the platform, which opens it when the text forms one.
void Application_OpenURL(ScriptingObject* url);
void Application_set_targetFrameRate(std::int32_t framesPerSecond);
// The system language number of the first preferred language (42 when unknown).
std::int32_t Application_get_systemLanguage();

// Releasing a Java reference: there is no Java runtime here; the reference comes back.
void* AndroidJNI_DeleteGlobalRef(void* globalRef);
