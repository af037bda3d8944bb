#pragma once

class TypeTreeIterator;

// Structural equality of two (sub)trees: equal byte sizes, versions, names, type names and
// alignment bits, node by node, with child lists of the same length. Levels, array markers,
// indices and the other meta flags are not compared. Decides whether a stored class layout
// differs from the running one.
bool EqualTypeTrees(TypeTreeIterator a, TypeTreeIterator b);
