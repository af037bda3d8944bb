#pragma once

#include "Platform/Quenix/Ref.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

class Object;

// Script objects as the engine handles them. Every object starts with the runtime's 16-byte
// header (vptr, class); an engine wrapper's first field, at byte 16, is the address of the
// native object it stands for (null when unbound or once that object is destroyed).

// A counted reference to a script object: native code that keeps a script object beyond the
// call that produced it holds it this way or through a GC handle.
using ScriptingObjectPtr = Quenix::Ref<Quenix::Object>;

// A new object of the class: an instance made by the class's own default constructor when it
// has one (script classes run only the constructor bodies their description gives), else
// zeroed storage of the class's size whose header names the class. Null for null, an
// interface, an abstract class or a value type.
ScriptingObjectPtr ScriptingObjectNew(const ScriptingClass* scriptClass);

// The class of the object, null for null.
const ScriptingClass* ScriptingClassOfObject(const ScriptingObject* object);
inline const ScriptingClass* ScriptingObjectGetClass(const ScriptingObject* object)
{
    return ScriptingClassOfObject(object);
}

// True when the object's class stands for engine objects (its first field is the native
// pointer).
bool ScriptingObjectIsWrapper(const ScriptingObject* object);
// The native pointer field of a wrapper; null for null or for an object that is no wrapper.
Object* ManagedObjectNativePointer(const ScriptingObject* object);
void SetManagedObjectNativePointer(ScriptingObject* object, Object* nativeObject);
// Writes null into the wrapper's native pointer, so that it reads as destroyed.
void ClearNativePointer(ScriptingObject* object);
// The instance id of the wrapper's native object, 0 when the object or its pointer is null.
std::int32_t ManagedObjectInstanceId(const ScriptingObject* object);

// Boxing of plain values into objects of their class, and the value inside a box (null when
// the box is null or of another class).
ScriptingObjectPtr ScriptingBoxValue(const ScriptingClass* valueClass, const void* value);
void* ScriptingUnboxValue(ScriptingObject* box, const ScriptingClass* valueClass);
