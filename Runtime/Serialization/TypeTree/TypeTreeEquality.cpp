#include "Runtime/Serialization/TypeTree/TypeTreeEquality.h"

#include "Runtime/Serialization/TypeTree/TypeTree.h"

#include <cstring>

namespace
{
// Common strings are equal exactly when their pointers are; the text decides otherwise.
bool EqualStrings(const char* a, const char* b)
{
    return a == b || std::strcmp(a, b) == 0;
}

bool EqualNodes(TypeTreeIterator a, TypeTreeIterator b)
{
    const TypeTreeNode& nodeA = a.Node();
    const TypeTreeNode& nodeB = b.Node();
    return nodeA.m_ByteSize == nodeB.m_ByteSize && nodeA.m_Version == nodeB.m_Version &&
           nodeA.AlignsAfter() == nodeB.AlignsAfter() && EqualStrings(a.Name(), b.Name()) &&
           EqualStrings(a.Type(), b.Type());
}
} // namespace

bool EqualTypeTrees(TypeTreeIterator a, TypeTreeIterator b)
{
    if (a.IsNull() || b.IsNull())
        return a.IsNull() && b.IsNull();
    if (!EqualNodes(a, b))
        return false;
    TypeTreeIterator childA = a.FirstChild();
    TypeTreeIterator childB = b.FirstChild();
    while (!childA.IsNull() && !childB.IsNull())
    {
        if (!EqualTypeTrees(childA, childB))
            return false;
        childA = childA.Next();
        childB = childB.Next();
    }
    return childA.IsNull() && childB.IsNull();
}
