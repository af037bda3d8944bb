#pragma once

#include "Runtime/Scripting/ScriptingRuntime.h"

// Attaches a kit thread (mixer or stream) to the script runtime for one callback into script
// code and detaches it again; the main thread and threads attached already are left alone.
// During the callback the thread is pinned, so script code cannot detach it.
class AudioScriptThreadScope
{
public:
    explicit AudioScriptThreadScope(const char* threadName)
        : m_Attached(!ScriptingIsMainThread() && ScriptingThreadCurrent() == nullptr &&
                     ScriptingThreadAttach(threadName) != nullptr)
    {
        ScriptingThreadPin();
    }
    ~AudioScriptThreadScope()
    {
        ScriptingThreadUnpin();
        if (m_Attached)
            ScriptingThreadDetach();
    }
    AudioScriptThreadScope(const AudioScriptThreadScope&) = delete;
    AudioScriptThreadScope& operator=(const AudioScriptThreadScope&) = delete;

private:
    bool m_Attached;
};
