#include "Runtime/Serialization/TypeTree/TypeTreeWriter.h"

#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeReader.h"

#include <cstring>

namespace
{
class StoredBytesWriter
{
public:
    StoredBytesWriter(dynamic_array<std::uint8_t>& output, bool swap)
        : m_Output(output), m_Swap(swap)
    {
    }

    void WriteUInt32(std::uint32_t value)
    {
        if (m_Swap)
            value = __builtin_bswap32(value);
        WriteBytes(&value, sizeof(value));
    }

    void WriteInt32(std::int32_t value) { WriteUInt32(static_cast<std::uint32_t>(value)); }

    void WriteCString(const char* text) { WriteBytes(text, std::strlen(text) + 1); }

    void WriteBytes(const void* bytes, std::size_t count)
    {
        if (count == 0)
            return;
        const std::size_t offset = m_Output.size();
        m_Output.Resize(offset + count);
        std::memcpy(m_Output.data() + offset, bytes, count);
    }

    bool Swaps() const { return m_Swap; }

private:
    dynamic_array<std::uint8_t>& m_Output;
    bool m_Swap;
};

void WriteBlobNode(StoredBytesWriter& writer, const TypeTreeNode& node)
{
    TypeTreeNode stored = node;
    if (writer.Swaps())
    {
        stored.m_Version = static_cast<std::int16_t>(
            __builtin_bswap16(static_cast<std::uint16_t>(node.m_Version)));
        stored.m_TypeStrOffset = __builtin_bswap32(node.m_TypeStrOffset);
        stored.m_NameStrOffset = __builtin_bswap32(node.m_NameStrOffset);
        stored.m_ByteSize = static_cast<std::int32_t>(
            __builtin_bswap32(static_cast<std::uint32_t>(node.m_ByteSize)));
        stored.m_Index =
            static_cast<std::int32_t>(__builtin_bswap32(static_cast<std::uint32_t>(node.m_Index)));
        stored.m_MetaFlag = __builtin_bswap32(node.m_MetaFlag);
    }
    writer.WriteBytes(&stored, sizeof(stored));
}

void WriteBlobTypeTree(const TypeTree& tree, StoredBytesWriter& writer)
{
    writer.WriteUInt32(static_cast<std::uint32_t>(tree.NodeCount()));
    writer.WriteUInt32(static_cast<std::uint32_t>(tree.StringBuffer().size()));
    for (const TypeTreeNode& node : tree.Nodes())
        WriteBlobNode(writer, node);
    writer.WriteBytes(tree.StringBuffer().data(), tree.StringBuffer().size());
}

std::uint32_t CountChildren(TypeTreeIterator node)
{
    std::uint32_t count = 0;
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.Next())
        ++count;
    return count;
}

void WriteLegacyNode(TypeTreeIterator node, StoredBytesWriter& writer, int fileFormatVersion)
{
    const TypeTreeNode& fields = node.Node();
    writer.WriteCString(node.Type());
    writer.WriteCString(node.Name());
    writer.WriteInt32(fields.m_ByteSize);
    if (fileFormatVersion == 2)
        writer.WriteInt32(0);
    if (fileFormatVersion != 3)
        writer.WriteInt32(fields.m_Index);
    writer.WriteInt32(fields.m_IsArray);
    writer.WriteInt32(fields.m_Version);
    if (fileFormatVersion != 3)
        writer.WriteUInt32(fields.m_MetaFlag);
    writer.WriteUInt32(CountChildren(node));
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.Next())
        WriteLegacyNode(child, writer, fileFormatVersion);
}
} // namespace

void WriteTypeTree(const TypeTree& tree, dynamic_array<std::uint8_t>& output, int fileFormatVersion,
                   bool swap)
{
    StoredBytesWriter writer(output, swap);
    if (TypeTreeUsesBlobForm(fileFormatVersion))
        WriteBlobTypeTree(tree, writer);
    else
        WriteLegacyNode(tree.Root(), writer, fileFormatVersion);
}
