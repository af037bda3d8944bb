#pragma once

#include "Runtime/Objects/Object.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingNativePointer.h"
#include "Runtime/Scripting/ScriptingObject.h"

// The engine object of a script wrapper when it is of class T (or derived), else null: object
// arguments that may be null or destroyed.
template <class T>
inline T* NativeOrNull(const ScriptingObject* object)
{
    Object* native = ReadWrapperNativePointer(object);
    return native != nullptr && native->IsDerivedFrom(T::s_TypeRecord) ? static_cast<T*>(native) : nullptr;
}

// The receiver of an instance call: null, destroyed or of another class raises
// NullReferenceException.
template <class T>
inline T& UnwrapNativeSelf(const ScriptingObject* self)
{
    T* native = NativeOrNull<T>(self);
    if (native == nullptr)
        ThrowNullReferenceException();
    return *native;
}
