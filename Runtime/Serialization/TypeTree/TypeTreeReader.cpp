#include "Runtime/Serialization/TypeTree/TypeTreeReader.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Serialization/TypeTree/CommonString.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

namespace
{
// The file, when the caller names it, goes beside the message.
void ReportInvalidHeader(const char* fileName)
{
    if (fileName == nullptr)
        ErrorString("Fatal error while reading file. Header is invalid!");
    else
        ErrorString(FormatString("Fatal error while reading file. Header is invalid! File: \"%s\"",
                                 fileName));
}

std::uint32_t ByteSwap32(std::uint32_t value)
{
    return __builtin_bswap32(value);
}

// A bounds-checked cursor over the stored bytes.
class StoredBytes
{
public:
    StoredBytes(const std::uint8_t* cursor, const std::uint8_t* end, bool swap)
        : m_Cursor(cursor), m_End(end), m_Swap(swap)
    {
    }

    const std::uint8_t* Cursor() const { return m_Cursor; }
    std::size_t Remaining() const { return static_cast<std::size_t>(m_End - m_Cursor); }

    bool ReadUInt32(std::uint32_t& value)
    {
        if (Remaining() < sizeof(value))
            return false;
        std::memcpy(&value, m_Cursor, sizeof(value));
        if (m_Swap)
            value = ByteSwap32(value);
        m_Cursor += sizeof(value);
        return true;
    }

    bool ReadInt32(std::int32_t& value)
    {
        std::uint32_t bits = 0;
        if (!ReadUInt32(bits))
            return false;
        value = static_cast<std::int32_t>(bits);
        return true;
    }

    // A NUL-terminated text that must end before the end of the data.
    bool ReadCString(const char*& text)
    {
        const void* terminator = std::memchr(m_Cursor, 0, Remaining());
        if (terminator == nullptr)
            return false;
        text = reinterpret_cast<const char*>(m_Cursor);
        m_Cursor = static_cast<const std::uint8_t*>(terminator) + 1;
        return true;
    }

    void CopyBytes(void* destination, std::size_t count)
    {
        std::memcpy(destination, m_Cursor, count);
        m_Cursor += count;
    }

private:
    const std::uint8_t* m_Cursor;
    const std::uint8_t* m_End;
    bool m_Swap;
};

// ---- Blob form ----

void SwapNode(TypeTreeNode& node)
{
    node.m_Version =
        static_cast<std::int16_t>(__builtin_bswap16(static_cast<std::uint16_t>(node.m_Version)));
    node.m_TypeStrOffset = ByteSwap32(node.m_TypeStrOffset);
    node.m_NameStrOffset = ByteSwap32(node.m_NameStrOffset);
    node.m_ByteSize =
        static_cast<std::int32_t>(ByteSwap32(static_cast<std::uint32_t>(node.m_ByteSize)));
    node.m_Index = static_cast<std::int32_t>(ByteSwap32(static_cast<std::uint32_t>(node.m_Index)));
    node.m_MetaFlag = ByteSwap32(node.m_MetaFlag);
}

bool IsValidStringOffset(std::uint32_t offset, std::size_t poolSize)
{
    if ((offset & kCommonStringBit) != 0)
        return IsCommonStringStart(offset & ~kCommonStringBit);
    // An empty pool still names its unnamed nodes with offset 0 (the empty text).
    return offset < poolSize || (poolSize == 0 && offset == 0);
}

// The nodes must form one tree below a single root, no deeper than the legacy form allows,
// and every name must lie in its string table, so that no later walk reads outside them.
// A blob-form field is a plain node or an array; trees holding any other kind of field
// (references to script instances by value, their registries) come from a runtime this one
// cannot read. The legacy form predates them and keeps whatever its array marker holds.
bool IsKnownFieldKind(const TypeTreeNode& node)
{
    return node.m_IsArray <= 1;
}

bool IsValidBlobTree(const TypeTree& tree)
{
    const dynamic_array<TypeTreeNode>& nodes = tree.Nodes();
    const dynamic_array<char>& pool = tree.StringBuffer();
    if (!pool.empty() && pool.back() != '\0')
        return false;
    for (std::size_t index = 0; index < nodes.size(); ++index)
    {
        const TypeTreeNode& node = nodes[index];
        if (index == 0 ? node.m_Level != 0
                       : node.m_Level == 0 || node.m_Level > nodes[index - 1].m_Level + 1)
            return false;
        if (node.m_Level >= kTypeTreeMaxDepth || !IsKnownFieldKind(node))
            return false;
        if (!IsValidStringOffset(node.m_TypeStrOffset, pool.size()) ||
            !IsValidStringOffset(node.m_NameStrOffset, pool.size()))
            return false;
    }
    return true;
}

bool ReadBlobTypeTree(TypeTree& tree, StoredBytes& bytes, const char* fileName)
{
    std::uint32_t nodeCount = 0;
    std::uint32_t poolSize = 0;
    if (!bytes.ReadUInt32(nodeCount) || !bytes.ReadUInt32(poolSize))
        return false;
    const std::uint64_t payload =
        std::uint64_t(nodeCount) * sizeof(TypeTreeNode) + std::uint64_t(poolSize);
    if (payload > bytes.Remaining())
        return false;
    if (nodeCount == 0)
    {
        ReportInvalidHeader(fileName);
        return false;
    }

    dynamic_array<TypeTreeNode>& nodes = tree.Nodes();
    nodes.Resize(nodeCount);
    bytes.CopyBytes(nodes.data(), std::size_t(nodeCount) * sizeof(TypeTreeNode));
    dynamic_array<char>& pool = tree.StringBuffer();
    pool.Resize(poolSize);
    if (poolSize != 0)
        bytes.CopyBytes(pool.data(), poolSize);
    return true;
}

// ---- Legacy form ----

// SInt32 and UInt32 fields of old trees match "int" and "unsigned int" without conversion.
void NormaliseLegacyType(TypeTreeNode& node)
{
    if (node.m_TypeStrOffset == (CommonString::kSInt32 | kCommonStringBit))
        node.m_TypeStrOffset = CommonString::kInt | kCommonStringBit;
    else if (node.m_TypeStrOffset == (CommonString::kUInt32 | kCommonStringBit))
        node.m_TypeStrOffset = CommonString::kUnsignedInt | kCommonStringBit;
}

// Stores names as TypeTree::SetType and SetName do (common strings by table offset, every
// other text once in the pool), with an index of the pool so that a tree with many names is
// read in linear time. The tree's pool is filled only through it.
class LegacyNameStore
{
public:
    explicit LegacyNameStore(TypeTree& tree) : m_Tree(tree) {}

    std::uint32_t Store(const char* text)
    {
        const std::int32_t common = FindCommonStringOffset(text);
        if (common >= 0)
            return static_cast<std::uint32_t>(common) | kCommonStringBit;
        const std::string_view key(text);
        const auto found = m_Offsets.find(key);
        if (found != m_Offsets.end())
            return found->second;
        dynamic_array<char>& pool = m_Tree.StringBuffer();
        const auto offset = static_cast<std::uint32_t>(pool.size());
        pool.Resize(pool.size() + key.size() + 1);
        std::memcpy(pool.data() + offset, text, key.size() + 1);
        // The key points into the stored bytes, which outlive the read.
        m_Offsets.emplace(key, offset);
        return offset;
    }

private:
    TypeTree& m_Tree;
    std::unordered_map<std::string_view, std::uint32_t> m_Offsets;
};

class LegacyTypeTreeReader
{
public:
    LegacyTypeTreeReader(TypeTree& tree, StoredBytes& bytes, int fileFormatVersion,
                         const char* fileName)
        : m_Tree(tree), m_Names(tree), m_Bytes(bytes), m_Version(fileFormatVersion),
          m_FileName(fileName)
    {
    }

    bool ReadNode(TypeTreeIterator node, int depth)
    {
        if (!ReadNodeFields(node))
            return false;
        std::uint32_t childCount = 0;
        if (!m_Bytes.ReadUInt32(childCount))
            return false;
        if (childCount > kTypeTreeMaxChildCount || depth >= kTypeTreeMaxDepth)
        {
            ReportInvalidHeader(m_FileName);
            return false;
        }
        for (std::uint32_t child = 0; child < childCount; ++child)
        {
            if (!ReadNode(m_Tree.AppendChild(node), depth + 1))
                return false;
        }
        return true;
    }

private:
    bool ReadNodeFields(TypeTreeIterator node)
    {
        const char* type = nullptr;
        const char* name = nullptr;
        if (!m_Bytes.ReadCString(type) || !m_Bytes.ReadCString(name))
            return false;
        TypeTreeNode& fields = m_Tree.MutableNode(node);
        fields.m_TypeStrOffset = m_Names.Store(type);
        fields.m_NameStrOffset = m_Names.Store(name);
        NormaliseLegacyType(fields);
        std::int32_t value = 0;
        if (!m_Bytes.ReadInt32(fields.m_ByteSize))
            return false;
        if (m_Version == 2 && !m_Bytes.ReadInt32(value))
            return false;
        if (m_Version != 3 && !m_Bytes.ReadInt32(fields.m_Index))
            return false;
        if (!m_Bytes.ReadInt32(value))
            return false;
        fields.m_IsArray = static_cast<std::uint8_t>(value);
        if (!m_Bytes.ReadInt32(value))
            return false;
        fields.m_Version = static_cast<std::int16_t>(value);
        if (m_Version != 3 && !m_Bytes.ReadUInt32(fields.m_MetaFlag))
            return false;
        return true;
    }

    TypeTree& m_Tree;
    LegacyNameStore m_Names;
    StoredBytes& m_Bytes;
    int m_Version;
    const char* m_FileName;
};
} // namespace

bool TypeTreeUsesBlobForm(int fileFormatVersion)
{
    return fileFormatVersion == 10 || fileFormatVersion >= 12;
}

namespace
{
bool ReadStoredTree(TypeTree& tree, StoredBytes& bytes, int fileFormatVersion, bool swap,
                    const char* fileName)
{
    if (!TypeTreeUsesBlobForm(fileFormatVersion))
        return LegacyTypeTreeReader(tree, bytes, fileFormatVersion, fileName)
            .ReadNode(tree.Root(), 0);

    if (!ReadBlobTypeTree(tree, bytes, fileName))
        return false;
    if (swap)
        for (TypeTreeNode& node : tree.Nodes())
            SwapNode(node);
    if (!IsValidBlobTree(tree))
    {
        ReportInvalidHeader(fileName);
        return false;
    }
    return true;
}
} // namespace

bool ReadTypeTree(TypeTree& tree, const std::uint8_t*& cursor, const std::uint8_t* end,
                  int fileFormatVersion, bool swap, const char* fileName)
{
    tree.Reset();
    if (cursor == nullptr || end < cursor)
        return false;
    StoredBytes bytes(cursor, end, swap);
    if (!ReadStoredTree(tree, bytes, fileFormatVersion, swap, fileName))
    {
        // A rejected tree is left as a new one, never half read.
        tree.Reset();
        return false;
    }
    cursor = bytes.Cursor();
    return true;
}
