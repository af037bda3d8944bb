#pragma once

#include "Runtime/Serialization/TransferFlags.h"

class Object;
class TypeTree;

// Replaces the tree with the current layout of the object's class: the root "Base" takes the
// class name as its type and the object's type-tree transfer fills in its fields, with byte
// offsets for the fields that lie inside the object (the class's instance size bounds the
// range).
void GenerateTypeTree(Object& object, TypeTree& tree, TransferFlags options);
