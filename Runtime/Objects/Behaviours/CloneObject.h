#pragma once

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

class CloneRemapTable;
class Object;
class Transform;

// Live copies of objects. A game object, or any component of one, is copied with the whole
// hierarchy below its game object's transform; any other object is copied alone. References
// inside the copied set point at the copies, references outside it stay as they were. The copy
// of the source itself is returned (for a component, the matching component of the copy), named
// with "(Clone)" appended and awakened. The source must not be null.

// Without a parent.
Object* CloneObject(Object& source);
// The copied hierarchy becomes parent's last child; with worldPositionStays the copy keeps the
// source's world pose, else its local values.
Object* CloneObject(Object& source, Transform& parent, bool worldPositionStays);
// As cloning, then the copy's transform is placed at the world position and rotation.
Object* InstantiateObjectAt(Object& source, const Vector3f& position, const Quaternionf& rotation);
Object* InstantiateObjectAt(Object& source, Transform& parent, const Vector3f& position,
                            const Quaternionf& rotation);

// The steps, each usable on its own.

// Produces empty copies (the hierarchy's game objects and transforms filled in directly) and
// records them in the table, which ends sorted.
void CollectAndProduceClones(Object& source, Transform* parent, CloneRemapTable& table);
// Copies the subtree of root into parent's store (as its last child) or into a new store, with
// new game objects and components of the same classes, and records every pair.
void CloneTransformHierarchy(Transform& root, Transform* parent, CloneRemapTable& table);
// A new object of the source's exact class with a runtime id; the caller holds the object-map
// lock.
Object* ProduceClone(Object& source);
// Collect and produce, then copy every other object's serialized data and remap references.
// Answers the copy of the source.
Object* CloneObjectImpl(Object& source, Transform* parent, CloneRemapTable& table);
Object* InstantiateObjectImpl(Object& source, Transform* parent, const Vector3f& position,
                              const Quaternionf& rotation, CloneRemapTable& table);
// Gives the copy's transform the source transform's world pose under its new parent.
void KeepWorldPose(Object& source, Object& copy);
// Clears the copies' hide flags and awakens them (added-or-cloned mode); answers the copy,
// re-read for a transform, which awakening may have replaced.
Object* AwakeClonedObjects(Object& copy, const CloneRemapTable& table);
