#pragma once

#include "Runtime/Scripting/ScriptingObject.h"

#include <cstdint>

class Object;
struct Quaternionf;
struct Vector3f;

// The native side of the script class VeltaEngine.Object. Every call that takes the object it
// is called on (its self) raises NullReferenceException with an empty message for a null or
// destroyed self before any engine code runs. Calls that return an object return it counted.
// Main thread, except EnsureRunningOnMainThread, which is there to refuse other threads.

// The self unwrap of the Object family: the native object, or NullReferenceException.
Object& UnwrapObjectSelf(ScriptingObject* self);

ScriptingObjectPtr Object_Internal_CloneSingle(ScriptingObject* data);
ScriptingObjectPtr Object_Internal_CloneSingleWithParent(ScriptingObject* data, ScriptingObject* parent,
                                                         bool worldPositionStays);
ScriptingObjectPtr Object_INTERNAL_CALL_Internal_InstantiateSingle(ScriptingObject* data, const Vector3f* position,
                                                                   const Quaternionf* rotation);
ScriptingObjectPtr Object_INTERNAL_CALL_Internal_InstantiateSingleWithParent(ScriptingObject* data,
                                                                             ScriptingObject* parent,
                                                                             const Vector3f* position,
                                                                             const Quaternionf* rotation);
std::int32_t Object_GetOffsetOfInstanceIDInCPlusPlusObject();
void Object_EnsureRunningOnMainThread();
void Object_Destroy(ScriptingObject* object, float delay);
void Object_DestroyImmediate(ScriptingObject* object, bool allowDestroyingAssets);
ScriptingObjectPtr Object_get_name(ScriptingObject* self);
void Object_set_name(ScriptingObject* self, ScriptingObject* value);
std::int32_t Object_get_hideFlags(ScriptingObject* self);
void Object_set_hideFlags(ScriptingObject* self, std::int32_t value);
void Object_DontDestroyOnLoad(ScriptingObject* object);
ScriptingObjectPtr Object_ToString(ScriptingObject* self);
bool Object_DoesObjectWithInstanceIDExist(std::int32_t instanceId);
ScriptingObjectPtr Object_FindObjectsOfType(ScriptingObject* type);
ScriptingObjectPtr Object_FindObjectsOfTypeIncludingAssets(ScriptingObject* type);

// The loaded objects of the type's native class whose wrappers are of the type, in ascending
// instance-id order, as a new array of the type. Mode 0 includes assets, 1 takes scene objects
// only, 2 everything including hidden objects. Null, with an error logged, for a type that is
// no engine object type.
ScriptingObjectPtr FindAllObjectsOfType(ScriptingObject* type, int mode);

// The shared destruction operations of the Object and GameObject families.
void ScriptingDestroyDelayed(std::int32_t instanceId, float delay);
void ScriptingDestroyImmediate(Object* object);

