#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelFwd.h"
#include "Runtime/Serialization/TypeTree/TypeTreeIterator.h"
#include "Runtime/Serialization/TypeTree/TypeTreeNode.h"

#include <cstdint>

inline constexpr std::uint32_t kTypeTreeNoByteOffset = 0xFFFFFFFFu;

// The serialized layout of one class: one node per field, in the order in which the class's
// transfer function visits its fields (depth first, each subtree contiguous), a pool of the
// names that are not common strings, and the byte offsets of the fields inside the object the
// tree was built from.
class TypeTree
{
public:
    // A new tree holds exactly its root node.
    // Labelled kMemTypeTree.
    TypeTree();
    explicit TypeTree(MemLabelIdentifier label);
    TypeTree(const TypeTree& other) = default;
    TypeTree& operator=(const TypeTree& other) = default;

    // Back to a single root node; the pool and the byte offsets are emptied.
    void Reset();

    TypeTreeIterator Root() const { return TypeTreeIterator(this, 0); }

    // A new last node one level below the parent, with the default values otherwise. Children
    // may only be appended while the parent's subtree is the last one in the node array. Null
    // for a null parent or one whose children would be too deep for the level byte.
    TypeTreeIterator AppendChild(TypeTreeIterator parent);

    // Store the type or field name: a common string by its table offset with bit 31 set,
    // anything else in the pool (each distinct text once).
    void SetType(TypeTreeIterator node, const char* type);
    void SetName(TypeTreeIterator node, const char* name);
    void SetByteOffset(TypeTreeIterator node, std::uint32_t offset);

    // The node under an iterator of this tree, for the code that fills its fields.
    TypeTreeNode& MutableNode(TypeTreeIterator node) { return m_Nodes[node.GetNodeIndex()]; }

    // The text of an encoded string offset; "" for an offset outside its table.
    const char* StringAt(std::uint32_t encodedOffset) const;

    std::size_t NodeCount() const { return m_Nodes.size(); }
    const dynamic_array<TypeTreeNode>& Nodes() const { return m_Nodes; }
    dynamic_array<TypeTreeNode>& Nodes() { return m_Nodes; }
    const dynamic_array<char>& StringBuffer() const { return m_StringBuffer; }
    dynamic_array<char>& StringBuffer() { return m_StringBuffer; }
    const dynamic_array<std::uint32_t>& ByteOffsets() const { return m_ByteOffsets; }
    MemLabelIdentifier GetLabel() const { return m_Nodes.GetLabel(); }

private:
    std::uint32_t StoreString(const char* text);

    dynamic_array<TypeTreeNode> m_Nodes;
    dynamic_array<char> m_StringBuffer;
    dynamic_array<std::uint32_t> m_ByteOffsets;
};
