#pragma once

#include "Runtime/Scripting/ScriptingObject.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

class Object;
struct ScriptingObjectHandle;

// The script object that stands for an engine object, its wrapper. A wrapper is made the first
// time native code hands the object to script code and is kept by the object through a strong
// handle until the object is destroyed; destruction clears the wrapper's native pointer and
// releases the handle, which breaks every cycle that passes through engine objects.

// The object's wrapper, made when it has none: null for null, for a behaviour (its script
// makes its wrapper) and for a class whose chain below Object has no script class.
ScriptingObject* GetOrCreateManagedWrapper(Object* nativeObject);
// Binds the script object to the native object under the object-map mutex and returns the
// wrapper bound afterwards: the object's existing live wrapper (the script object stays
// unbound), or the script object.
ScriptingObject* BindManagedWrapper(ScriptingObject* scriptObject, Object* nativeObject);
// A new object of the class (no constructor runs) bound to the native object; the wrapper
// another thread bound first when there is one.
ScriptingObject* ScriptingObjectNewBound(const ScriptingClass* scriptClass, Object* nativeObject);
// The wrapper of the object with that instance id (loaded on demand); null for 0 or none.
ScriptingObject* ScriptingWrapperForInstanceId(std::int32_t instanceId);
// A new array of the element class holding the objects in order.
ScriptingObjectPtr ScriptingArrayFromObjects(ScriptingObject* const* objects, std::int32_t count,
                                             const ScriptingClass* elementClass);
// The holder's live target, else a new object of the class bound to the holder with a strong
// handle, whose first field points at the holder; null for a null holder.
ScriptingObject* ManagedWrapperForHandle(ScriptingObjectHandle* holder, const ScriptingClass* scriptClass);
// For a record that goes away: its wrapper's first field is cleared and the handle released.
void ReleaseHandleWrapper(ScriptingObjectHandle& holder);
