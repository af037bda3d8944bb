#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include "Runtime/Scripting/ScriptingTypes.h"

// The script methods the web code calls, looked up in "VeltaEngine.dll" on first use: the
// four of script-backed download handlers (missing ones stay null, silently) and the redirect
// resolver (a missing one is reported once).
struct WebScriptMethods
{
    const ScriptingMethod* receiveData = nullptr;
    const ScriptingMethod* getProgress = nullptr;
    const ScriptingMethod* completeContent = nullptr;
    const ScriptingMethod* receiveContentLength = nullptr;
    const ScriptingMethod* redirectTo = nullptr;
};

// The cache, or null while no script domain is loaded.
const WebScriptMethods* GetWebScriptMethods();
// Drops the cache, for a script domain that goes away.
void ForgetWebScriptMethods();

// The URL of the next hop: the script resolver's answer for the current URL and the
// "Location" value. A resolver that raises logs "VeltaWebRequest redirect failed: " and the
// exception and gives the empty URL; without a script domain the location (already absolute
// from the transport) is taken as it is.
basic_string ResolveRedirectUrl(const basic_string& url, const basic_string& location);
