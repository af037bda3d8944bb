#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"

#include "Runtime/Serialization/TypeTree/TypeTree.h"

TypeTreeBuildTransfer::TypeTreeBuildTransfer(TypeTree& tree, TransferFlags flags,
                                             const void* object, std::int32_t objectSize)
    : TransferBase(flags), m_Tree(tree), m_ObjectBase(object),
      m_ObjectSize(object != nullptr ? objectSize : 0), m_ScriptInstanceBase(nullptr),
      m_ScriptInstanceSize(0), m_NextIndex(0), m_OffsetsSuppressed(0)
{
}

void TypeTreeBuildTransfer::SetScriptInstanceRange(const void* instance, std::int32_t instanceSize)
{
    m_ScriptInstanceBase = instance;
    m_ScriptInstanceSize = instance != nullptr ? instanceSize : 0;
}

void TypeTreeBuildTransfer::BeginNode(const char* name, const char* typeName, const void* address,
                                      TransferMetaFlags metaFlags)
{
    TypeTreeIterator node;
    if (m_Current.IsNull())
    {
        node = m_Tree.Root();
        m_Tree.MutableNode(node).m_MetaFlag = metaFlags;
    }
    else
    {
        const std::uint32_t inherited = m_Current.Node().m_MetaFlag;
        node = m_Tree.AppendChild(m_Current);
        if (node.IsNull())
            return;
        m_Tree.MutableNode(node).m_MetaFlag = (metaFlags | inherited) & ~kMetaAnyChildAlignsBytes;
    }
    m_Tree.SetType(node, typeName);
    m_Tree.SetName(node, name);
    TypeTreeNode& fields = m_Tree.MutableNode(node);
    fields.m_ByteSize = 0;
    const bool takesNoIndex = (fields.m_MetaFlag & kMetaNoFieldIndex) != 0 &&
                              HasFlag(kTransferNoFieldIndexForMarkedNodes);
    fields.m_Index = takesNoIndex ? -1 : m_NextIndex++;
    m_Current = node;
    RecordByteOffset(address);
}

void TypeTreeBuildTransfer::RecordByteOffset(const void* address)
{
    if (address == nullptr || m_OffsetsSuppressed != 0)
        return;
    const auto where = reinterpret_cast<std::intptr_t>(address);
    if (m_ObjectSize > 0)
    {
        const std::intptr_t offset = where - reinterpret_cast<std::intptr_t>(m_ObjectBase);
        if (offset >= 0 && offset < m_ObjectSize)
        {
            m_Tree.SetByteOffset(m_Current, static_cast<std::uint32_t>(offset));
            return;
        }
    }
    if (m_ScriptInstanceSize > 0)
    {
        const auto offset = static_cast<std::int32_t>(static_cast<std::uint32_t>(
            where - reinterpret_cast<std::intptr_t>(m_ScriptInstanceBase)));
        if (offset >= 0 && offset < m_ScriptInstanceSize)
            m_Tree.SetByteOffset(m_Current, static_cast<std::uint32_t>(offset) | 0x80000000u);
    }
}

void TypeTreeBuildTransfer::SetByteSize(std::int32_t size)
{
    if (!m_Current.IsNull())
        m_Tree.MutableNode(m_Current).m_ByteSize = size;
}

void TypeTreeBuildTransfer::EndNode()
{
    if (m_Current.IsNull())
        return;
    const TypeTreeIterator child = m_Current;
    const TypeTreeIterator parent = child.Parent();
    if (!parent.IsNull())
    {
        const TypeTreeNode& closed = child.Node();
        TypeTreeNode& fields = m_Tree.MutableNode(parent);
        if (fields.m_ByteSize == -1 || closed.m_ByteSize == -1)
            fields.m_ByteSize = -1;
        else
            fields.m_ByteSize += closed.m_ByteSize;
        if (closed.AnyChildAligns())
            fields.m_MetaFlag |= kMetaAnyChildAlignsBytes;
    }
    m_Current = parent;
}

void TypeTreeBuildTransfer::EndNodeVariableSize()
{
    SetByteSize(-1);
    EndNode();
}

void TypeTreeBuildTransfer::AddArrayNode(const char* name, const char* typeName,
                                         const void* countAddress, TransferMetaFlags metaFlags)
{
    BeginNode(name, typeName, nullptr, metaFlags);
    m_Tree.MutableNode(m_Current).m_IsArray = 1;
    BeginNode("size", "int", countAddress, kMetaNone);
    SetByteSize(4);
    EndNode();
}

void TypeTreeBuildTransfer::Align()
{
    if (m_Current.IsNull())
        return;
    const TypeTreeIterator first = m_Current.FirstChild();
    if (first.IsNull())
        return;
    m_Tree.MutableNode(first.LastChild()).m_MetaFlag |= kMetaAlignBytes;
    m_Tree.MutableNode(m_Current).m_MetaFlag |= kMetaAnyChildAlignsBytes;
}

void TypeTreeBuildTransfer::SetClassVersion(int version)
{
    if (!m_Current.IsNull())
        m_Tree.MutableNode(m_Current).m_Version = static_cast<std::int16_t>(version);
}
