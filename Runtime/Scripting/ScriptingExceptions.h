#pragma once

#include "Runtime/Scripting/ScriptingObject.h"

// Script exceptions raised by native code (internal calls). Each raiser throws the exception
// into the runtime, which unwinds the script frames up to the nearest handler; only the
// invocation record of a script call catches it. The formatting raisers format printf-style
// into a buffer of kScriptingExceptionMessageBufferSize bytes: a longer text is cut to its first
// kScriptingExceptionMessageBufferSize - 1 bytes.

inline constexpr int kScriptingExceptionMessageBufferSize = 5120;

// A new exception of the class namespace.name found in the image, with the message; when the
// image lacks the class (or it is no exception), a System.Exception with the message.
ScriptingObjectPtr ScriptingExceptionFromName(const ScriptingImage* image, const char* classNamespace,
                                              const char* name, const char* message);
// The core library, where the System exceptions are looked up.
const ScriptingImage* ScriptingCorlibImageForExceptions();

// A new System.ArgumentNullException naming the parameter.
ScriptingObjectPtr ScriptingArgumentNullException(const char* parameterName);
// Throws the exception into the runtime (null raises NullReferenceException).
[[noreturn]] void ScriptingRaiseException(ScriptingObject* exception);

// VeltaEngine.VeltaException from the scripting manager's first loaded assembly (the engine's
// script classes, "VeltaEngine.dll" when no manager is loaded).
[[noreturn]] void RaiseEngineException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseNullReferenceException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseInvalidOperationException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseIndexOutOfRangeException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// System.NullReferenceException with an empty message.
[[noreturn]] void ThrowNullReferenceException();
// System.ArgumentNullException with the text as its parameter name.
[[noreturn]] void RaiseArgumentNullException(const char* parameterName);

// The argument when it is not null; otherwise NullReferenceException "(null)".
template <class T>
T* RequireNonNullPointer(T* pointer)
{
    if (pointer == nullptr)
        RaiseNullReferenceException("(null)");
    return pointer;
}
template <class T>
const T& RequireNonNullValue(const T& value)
{
    if (!value)
        RaiseNullReferenceException("(null)");
    return value;
}
template <class T>
T& RequireNonNullReference(T* pointer)
{
    return *RequireNonNullPointer(pointer);
}
