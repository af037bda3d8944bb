#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// The managed methods and class that audio and the web cameras call by fixed names, looked up
// once in "VeltaEngine.dll" and looked up again after every domain reload. A method the
// managed library lacks is logged and its entry stays null.
struct ScriptCallbackTable
{
    const ScriptingMethod* pcmReaderCallback = nullptr;
    const ScriptingMethod* pcmSetPositionCallback = nullptr;
    const ScriptingMethod* audioConfigurationChangedCallback = nullptr;
    const ScriptingClass* webCamDeviceClass = nullptr;
};

// The table, built on the first call; that call also registers the table's rebuild and release
// with the scripting bridge's domain reload.
ScriptCallbackTable& GetScriptCallbackTable();
// Frees the table (the bridge runs it before a domain unloads; the next domain load builds it
// again).
void ReleaseScriptCallbackTable();
// Frees the table at engine cleanup: domain loads no longer rebuild it until it is requested.
void ResetScriptCallbackTable();
