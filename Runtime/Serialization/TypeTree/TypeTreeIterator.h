#pragma once

#include <cstddef>
#include <cstdint>

class TypeTree;
struct TypeTreeNode;

// A cursor on one node of a type tree: {tree, node index}. A plain value, valid while the
// tree's node array is not changed; the null iterator has no tree.
class TypeTreeIterator
{
public:
    TypeTreeIterator() = default;
    TypeTreeIterator(const TypeTree* tree, std::size_t nodeIndex)
        : m_Tree(tree), m_NodeIndex(nodeIndex)
    {
    }

    bool IsNull() const { return m_Tree == nullptr; }
    const TypeTree* GetTree() const { return m_Tree; }
    std::size_t GetNodeIndex() const { return m_NodeIndex; }

    const TypeTreeNode& Node() const;
    // The NUL-terminated type and field names ("" for offsets outside their string table).
    const char* Type() const;
    const char* Name() const;
    // The byte offset of the node's field in the object it was built from, 0xFFFFFFFF when
    // none was recorded.
    std::uint32_t ByteOffset() const;

    // The following node when it is one level deeper, else null.
    TypeTreeIterator FirstChild() const;
    // The next node on the same level under the same parent, else null.
    TypeTreeIterator Next() const;
    // The nearest preceding node one level up, else null.
    TypeTreeIterator Parent() const;
    // This node's last sibling, following Next from here (this iterator when it has none).
    TypeTreeIterator LastChild() const;
    // Field names joined by '.', each looked up among the children of the previous match.
    TypeTreeIterator FindChildByPath(const char* path) const;

    bool operator==(const TypeTreeIterator& other) const
    {
        return m_Tree == other.m_Tree && (m_Tree == nullptr || m_NodeIndex == other.m_NodeIndex);
    }

private:
    const TypeTree* m_Tree = nullptr;
    std::size_t m_NodeIndex = 0;
};
