#pragma once

class Object;

// The head of a script object as the engine sees it: the runtime's 16-byte object header, then
// the pointer to the native object that the script object wraps (null once that object is
// destroyed, so that the wrapper reads as destroyed).
struct ScriptingObject
{
    void* runtimeHeader[2] = {nullptr, nullptr};
    Object* nativeObject = nullptr;
};

inline void ClearNativePointer(ScriptingObject* scriptObject)
{
    if (scriptObject != nullptr)
        scriptObject->nativeObject = nullptr;
}
