#pragma once

#include "Runtime/Scripting/ScriptingRuntime.h"

// Attaches a kit thread (mixer or stream) to the script runtime for one callback into script
// code and detaches it again; the main thread and threads attached already are left alone.
class AudioScriptThreadScope
{
public:
    explicit AudioScriptThreadScope(const char* threadName)
        : m_Attached(!ScriptingIsMainThread() && ScriptingThreadCurrent() == nullptr &&
                     ScriptingThreadAttach(threadName) != nullptr)
    {
    }
    ~AudioScriptThreadScope()
    {
        if (m_Attached)
            ScriptingThreadDetach();
    }
    AudioScriptThreadScope(const AudioScriptThreadScope&) = delete;
    AudioScriptThreadScope& operator=(const AudioScriptThreadScope&) = delete;

private:
    bool m_Attached;
};
