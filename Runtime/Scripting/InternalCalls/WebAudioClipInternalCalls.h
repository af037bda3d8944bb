#pragma once

#include "Runtime/Scripting/ScriptingObject.h"

#include <cstdint>

// The native side of VeltaEngine.Networking.DownloadHandlerAudioClip. Main thread only.

// Makes the native handler for the URL and the script audio type, stores it in the first field
// and binds it to the script object.
void DownloadHandlerAudioClip_InternalCreateAudioClip(ScriptingObject* self, ScriptingObject* url,
                                                      std::int32_t audioType);
// A new byte array with the bytes received; "DownloadHandlerAudioClip has already been
// destroyed" once the native handler is gone.
ScriptingObjectPtr DownloadHandlerAudioClip_InternalGetData(ScriptingObject* self);
