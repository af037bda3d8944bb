#pragma once

class QuenixManager;

// The script runtime while a source with script components is written: the engine's and the
// game's script assemblies opened by a scripting manager of their own, so that behaviours bind
// to their classes and their fields are written by the engine's script-field transfer. The
// objects made with it must be gone before it ends.
class WriterScriptRuntime
{
public:
    WriterScriptRuntime();
    WriterScriptRuntime(const WriterScriptRuntime&) = delete;
    WriterScriptRuntime& operator=(const WriterScriptRuntime&) = delete;
    ~WriterScriptRuntime();

    bool IsStarted() const { return m_Manager != nullptr; }

private:
    bool m_RuntimeStarted = false;
    bool m_StartedIMGUI = false;
    QuenixManager* m_Manager = nullptr;
};
