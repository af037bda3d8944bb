#include "Runtime/Serialization/TypeTree/TypeTreeFuzzInput.h"

#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeEquality.h"
#include "Runtime/Serialization/TypeTree/TypeTreeReader.h"
#include "Runtime/Serialization/TypeTree/TypeTreeWriter.h"

#include <cstring>

namespace
{
// Touches every name and every link of every node, so that the sanitizers see any read
// outside the tree.
std::size_t WalkTree(const TypeTree& tree)
{
    std::size_t touched = 0;
    for (std::size_t index = 0; index < tree.NodeCount(); ++index)
    {
        const TypeTreeIterator node(&tree, index);
        touched += std::strlen(node.Type()) + std::strlen(node.Name());
        touched += node.FirstChild().IsNull() + node.Next().IsNull() + node.Parent().IsNull();
        touched += node.LastChild().GetNodeIndex() + node.ByteOffset();
        touched += node.FindChildByPath(node.Name()).IsNull();
    }
    return touched;
}
} // namespace

TypeTreeFuzzResult ReadTypeTreeFuzzInput(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr || size < 2)
        return TypeTreeFuzzResult::kRejected;
    const int version = data[0];
    const bool swap = (data[1] & 1) != 0;
    const std::uint8_t* cursor = data + 2;
    TypeTree tree;
    if (!ReadTypeTree(tree, cursor, data + size, version, swap))
        return TypeTreeFuzzResult::kRejected;
    volatile std::size_t touched = WalkTree(tree);
    (void)touched;

    dynamic_array<std::uint8_t> written(kMemTempAlloc);
    WriteTypeTree(tree, written, version, swap);
    const std::uint8_t* writtenCursor = written.data();
    TypeTree reread;
    if (!ReadTypeTree(reread, writtenCursor, written.end(), version, swap) ||
        writtenCursor != written.end() || reread.NodeCount() != tree.NodeCount() ||
        !EqualTypeTrees(tree.Root(), reread.Root()))
        return TypeTreeFuzzResult::kRoundTripMismatch;
    return TypeTreeFuzzResult::kRead;
}
