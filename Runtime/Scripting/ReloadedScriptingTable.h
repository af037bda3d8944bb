#pragma once

#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

// A table of script classes and methods that native code calls into, filled by `Fill` on the
// first request while the script runtime runs, released before each script domain unload and
// filled again after the next load. All null while the runtime is not running.
template <class Table, void (*Fill)(Table&)>
class ReloadedScriptingTable
{
public:
    static const Table& Get()
    {
        if (!s_Built && ScriptingRuntimeIsRunning())
        {
            if (!s_Registered)
            {
                s_Registered = true;
                RegisterScriptingReloadCallbacks(&Build, &Release);
            }
            Build();
        }
        return s_Table;
    }
    // Clears the table (at runtime shutdown); the next request fills it again.
    static void Reset() { Release(); }

private:
    static void Build()
    {
        Table table;
        Fill(table);
        s_Table = table;
        s_Built = true;
    }
    static void Release()
    {
        s_Table = Table();
        s_Built = false;
    }

    static inline Table s_Table;
    static inline bool s_Built = false;
    static inline bool s_Registered = false;
};
