#pragma once

#include <cstddef>
#include <cstdint>

// Meta-flag bits that the type-tree code itself sets and reads; the other bits are the
// field's own meta flags, passed through from the transfer functions.
inline constexpr std::uint32_t kTypeTreeAlignBytesFlag = 0x4000;     // aligned to 4 after it
inline constexpr std::uint32_t kTypeTreeAnyChildAlignsFlag = 0x8000; // a descendant aligns
inline constexpr std::uint32_t kTypeTreeNoIndexFlag = 0x1000;

// One field of a type tree. The same 24-byte layout in memory and in the stored blob form.
struct TypeTreeNode
{
    std::int16_t m_Version;        // serialization version of the field's type
    std::uint8_t m_Level;          // nesting depth; the root is 0
    std::uint8_t m_IsArray;        // 1: children are the count "size" and the element "data"
    std::uint32_t m_TypeStrOffset; // bit 31: common-string offset, else string-pool offset
    std::uint32_t m_NameStrOffset; // encoded like the type offset
    std::int32_t m_ByteSize;       // -1 when variable
    std::int32_t m_Index;          // position among the tree's data fields, -1 when none
    std::uint32_t m_MetaFlag;

    bool AlignsAfter() const { return (m_MetaFlag & kTypeTreeAlignBytesFlag) != 0; }
    bool AnyChildAligns() const { return (m_MetaFlag & kTypeTreeAnyChildAlignsFlag) != 0; }
};

static_assert(sizeof(TypeTreeNode) == 24);
static_assert(offsetof(TypeTreeNode, m_Version) == 0);
static_assert(offsetof(TypeTreeNode, m_Level) == 2);
static_assert(offsetof(TypeTreeNode, m_IsArray) == 3);
static_assert(offsetof(TypeTreeNode, m_TypeStrOffset) == 4);
static_assert(offsetof(TypeTreeNode, m_NameStrOffset) == 8);
static_assert(offsetof(TypeTreeNode, m_ByteSize) == 12);
static_assert(offsetof(TypeTreeNode, m_Index) == 16);
static_assert(offsetof(TypeTreeNode, m_MetaFlag) == 20);

// The values of a new node: the root of a new tree and every appended child but its level.
inline constexpr TypeTreeNode kDefaultTypeTreeNode = {1, 0, 0, 0, 0, -1, -1, 0};
