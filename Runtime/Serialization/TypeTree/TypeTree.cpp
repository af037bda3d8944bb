#include "Runtime/Serialization/TypeTree/TypeTree.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Serialization/TypeTree/CommonString.h"

#include <cstring>
#include <limits>

TypeTree::TypeTree() : TypeTree(kMemTypeTree) {}

TypeTree::TypeTree(MemLabelIdentifier label)
    : m_Nodes(label), m_StringBuffer(label), m_ByteOffsets(label)
{
    m_Nodes.PushBack(kDefaultTypeTreeNode);
}

void TypeTree::Reset()
{
    m_Nodes.Resize(0);
    m_Nodes.PushBack(kDefaultTypeTreeNode);
    m_StringBuffer.Resize(0);
    m_ByteOffsets.Resize(0);
}

TypeTreeIterator TypeTree::AppendChild(TypeTreeIterator parent)
{
    if (parent.GetTree() != this)
        return TypeTreeIterator();
    const std::uint8_t parentLevel = parent.Node().m_Level;
    if (parentLevel == std::numeric_limits<std::uint8_t>::max())
        return TypeTreeIterator();
    TypeTreeNode child = kDefaultTypeTreeNode;
    child.m_Level = static_cast<std::uint8_t>(parentLevel + 1);
    m_Nodes.PushBack(child);
    return TypeTreeIterator(this, m_Nodes.size() - 1);
}

void TypeTree::SetType(TypeTreeIterator node, const char* type)
{
    MutableNode(node).m_TypeStrOffset = StoreString(type);
}

void TypeTree::SetName(TypeTreeIterator node, const char* name)
{
    MutableNode(node).m_NameStrOffset = StoreString(name);
}

void TypeTree::SetByteOffset(TypeTreeIterator node, std::uint32_t offset)
{
    const std::size_t index = node.GetNodeIndex();
    if (m_ByteOffsets.size() <= index)
        m_ByteOffsets.ResizeFill(index + 1, kTypeTreeNoByteOffset);
    m_ByteOffsets[index] = offset;
}

const char* TypeTree::StringAt(std::uint32_t encodedOffset) const
{
    if ((encodedOffset & kCommonStringBit) != 0)
        return CommonStringText(encodedOffset & ~kCommonStringBit);
    if (encodedOffset >= m_StringBuffer.size())
        return "";
    return m_StringBuffer.data() + encodedOffset;
}

std::uint32_t TypeTree::StoreString(const char* text)
{
    if (text == nullptr)
        text = "";
    const std::int32_t common = FindCommonStringOffset(text);
    if (common >= 0)
        return static_cast<std::uint32_t>(common) | kCommonStringBit;

    const std::size_t length = std::strlen(text);
    const char* pool = m_StringBuffer.data();
    const std::size_t poolSize = m_StringBuffer.size();
    for (std::size_t start = 0; start < poolSize;)
    {
        const std::size_t existing = strnlen(pool + start, poolSize - start);
        if (existing == length && std::memcmp(pool + start, text, length) == 0)
            return static_cast<std::uint32_t>(start);
        start += existing + 1;
    }

    // The text may lie in the pool itself only if it was found above, so growing is safe.
    const std::size_t offset = poolSize;
    m_StringBuffer.Resize(poolSize + length + 1);
    std::memcpy(m_StringBuffer.data() + offset, text, length + 1);
    return static_cast<std::uint32_t>(offset);
}
