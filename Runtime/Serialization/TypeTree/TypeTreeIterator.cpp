#include "Runtime/Serialization/TypeTree/TypeTreeIterator.h"

#include "Runtime/Serialization/TypeTree/TypeTree.h"

#include <cstring>

const TypeTreeNode& TypeTreeIterator::Node() const
{
    // A null or stale iterator reads as a default node rather than outside the array.
    if (m_Tree == nullptr || m_NodeIndex >= m_Tree->NodeCount())
        return kDefaultTypeTreeNode;
    return m_Tree->Nodes()[m_NodeIndex];
}

const char* TypeTreeIterator::Type() const
{
    return m_Tree != nullptr ? m_Tree->StringAt(Node().m_TypeStrOffset) : "";
}

const char* TypeTreeIterator::Name() const
{
    return m_Tree != nullptr ? m_Tree->StringAt(Node().m_NameStrOffset) : "";
}

std::uint32_t TypeTreeIterator::ByteOffset() const
{
    if (m_Tree == nullptr)
        return kTypeTreeNoByteOffset;
    const dynamic_array<std::uint32_t>& offsets = m_Tree->ByteOffsets();
    return m_NodeIndex < offsets.size() ? offsets[m_NodeIndex] : kTypeTreeNoByteOffset;
}

TypeTreeIterator TypeTreeIterator::FirstChild() const
{
    if (m_Tree == nullptr)
        return TypeTreeIterator();
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->Nodes();
    const std::size_t next = m_NodeIndex + 1;
    if (next < nodes.size() && nodes[next].m_Level == Node().m_Level + 1)
        return TypeTreeIterator(m_Tree, next);
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::Next() const
{
    if (m_Tree == nullptr)
        return TypeTreeIterator();
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->Nodes();
    const std::uint8_t level = Node().m_Level;
    for (std::size_t index = m_NodeIndex + 1; index < nodes.size(); ++index)
    {
        if (nodes[index].m_Level <= level)
        {
            if (nodes[index].m_Level == level)
                return TypeTreeIterator(m_Tree, index);
            break;
        }
    }
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::Parent() const
{
    if (m_Tree == nullptr)
        return TypeTreeIterator();
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->Nodes();
    const int parentLevel = Node().m_Level - 1;
    if (m_NodeIndex >= nodes.size())
        return TypeTreeIterator();
    for (std::size_t index = m_NodeIndex; index-- > 0;)
    {
        if (nodes[index].m_Level == parentLevel)
            return TypeTreeIterator(m_Tree, index);
    }
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::LastChild() const
{
    if (m_Tree == nullptr)
        return TypeTreeIterator();
    TypeTreeIterator last = *this;
    for (TypeTreeIterator next = Next(); !next.IsNull(); next = next.Next())
        last = next;
    return last;
}

TypeTreeIterator TypeTreeIterator::FindChildByPath(const char* path) const
{
    if (path == nullptr || m_Tree == nullptr)
        return TypeTreeIterator();
    const char* separator = std::strchr(path, '.');
    const std::size_t length =
        separator ? static_cast<std::size_t>(separator - path) : std::strlen(path);
    for (TypeTreeIterator child = FirstChild(); !child.IsNull(); child = child.Next())
    {
        const char* name = child.Name();
        if (std::strncmp(name, path, length) == 0 && name[length] == '\0')
            return separator ? child.FindChildByPath(separator + 1) : child;
    }
    return TypeTreeIterator();
}
