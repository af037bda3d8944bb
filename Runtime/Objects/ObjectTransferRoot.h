#pragma once

class Object;
class TypeTreeBuildTransfer;
class TypeTreeSafeReadTransfer;

// The type-tree transfers of an object run under one root node "Base" whose type name is the
// object's class name. Every class's transfer body runs its base class's body first, so no body
// can tell that it is the outermost one: the callers (type-tree generation, the serialized-file
// reader) open and close the root with these.
void BuildTypeTreeUnderRoot(Object& object, TypeTreeBuildTransfer& transfer);
void SafeReadUnderRoot(Object& object, TypeTreeSafeReadTransfer& transfer);
