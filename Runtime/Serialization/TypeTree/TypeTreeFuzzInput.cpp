#include "Runtime/Serialization/TypeTree/TypeTreeFuzzInput.h"

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeEquality.h"
#include "Runtime/Serialization/TypeTree/TypeTreeReadPlan.h"
#include "Runtime/Serialization/TypeTree/TypeTreeReader.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeWriter.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"

#include <cstring>
#include <map>

namespace
{
struct FuzzPoint
{
    float x = 0;
    float y = 0;
    bool visible = false;

    static const char* TypeName() { return "FuzzPoint"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(visible, "visible");
        transfer.Align();
    }
};

struct FuzzPath
{
    basic_string name;
    dynamic_array<FuzzPoint> points;

    static const char* TypeName() { return "FuzzPath"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(points, "m_Points");
    }
};

// The class whose data the fuzzer reads through the stored tree; its fields cover every kind
// of node the guided read handles.
struct FuzzSample
{
    std::int32_t count = 0;
    std::uint8_t small = 0;
    std::int16_t medium = 0;
    std::uint64_t wide = 0;
    double precise = 0;
    bool enabled = false;
    basic_string label;
    dynamic_array<std::int32_t> values;
    dynamic_array<basic_string> names;
    FuzzPath path;
    dynamic_array<FuzzPath> paths;
    PPtr<Object> target;
    std::map<basic_string, std::int32_t> scores;

    static const char* TypeName() { return "FuzzSample"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(2);
        transfer.Transfer(count, "m_Count");
        transfer.Transfer(small, "m_Small");
        transfer.Align();
        transfer.Transfer(medium, "m_Medium");
        transfer.Align();
        transfer.Transfer(wide, "m_Wide");
        transfer.Transfer(precise, "m_Precise");
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(label, "m_Label");
        transfer.Transfer(values, "m_Values");
        transfer.Transfer(names, "m_Names");
        transfer.Transfer(path, "m_Path");
        transfer.Transfer(paths, "m_Paths");
        transfer.Transfer(target, "m_Target");
        transfer.Transfer(scores, "m_Scores");
    }
};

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

bool RoundTrips(const TypeTree& tree, int version, bool swap)
{
    dynamic_array<std::uint8_t> written(kMemTempAlloc);
    WriteTypeTree(tree, written, version, swap);
    const std::uint8_t* writtenCursor = written.data();
    TypeTree reread;
    return ReadTypeTree(reread, writtenCursor, written.end(), version, swap) &&
           writtenCursor == written.end() && reread.NodeCount() == tree.NodeCount() &&
           EqualTypeTrees(tree.Root(), reread.Root());
}

struct SampleRead
{
    dynamic_array<std::uint8_t> rewritten{kMemTempAlloc};
    bool failed = false;

    // A read with a plan gives the values of the searching read. Only when the searching read
    // failed may they differ: a search also reads the counts of stored arrays that it walks
    // over, and damaged ones can fail it where the plan never looks.
    bool GivesWhatTheSearchGave(const SampleRead& searched) const
    {
        if (searched.failed)
            return true;
        return !failed && rewritten.size() == searched.rewritten.size() &&
               (rewritten.empty() ||
                std::memcmp(rewritten.data(), searched.rewritten.data(), rewritten.size()) == 0);
    }
};

SampleRead ReadSample(const TypeTree& tree, dynamic_array<std::uint8_t>& bytes, bool swap,
                      TypeTreeReadPlan* plan)
{
    MemoryCacheReader cacher(bytes);
    TypeTreeSafeReadTransfer transfer;
    transfer.SetupRead(tree.Root(), 0, bytes.size(), swap ? kTransferSwapEndianess : 0,
                       kMemTempAlloc)
        .InitRead(cacher, 0, bytes.size());
    if (plan != nullptr)
        transfer.UseReadPlan(*plan);
    FuzzSample sample;
    transfer.Transfer(sample, "Base");
    SampleRead read;
    read.failed = transfer.GetCachedReader().HasFailed();
    transfer.GetCachedReader().EndRead();
    MemoryCacheWriter writer(read.rewritten);
    StreamWriteTransfer write(0);
    write.GetCachedWriter().InitWrite(writer);
    write.Transfer(sample, "Base");
    write.GetCachedWriter().CompleteWriting();
    return read;
}

// False when a read with a plan, recording or replaying, gave what a searching read did not.
bool ReadSampleThroughTree(const TypeTree& tree, const std::uint8_t* data, std::size_t size,
                           bool swap)
{
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    bytes.Resize(size);
    if (size != 0)
        std::memcpy(bytes.data(), data, size);
    const SampleRead searched = ReadSample(tree, bytes, swap, nullptr);
    TypeTreeReadPlan plan(tree);
    const SampleRead recorded = ReadSample(tree, bytes, swap, &plan);
    const SampleRead replayed = ReadSample(tree, bytes, swap, &plan);
    return recorded.GivesWhatTheSearchGave(searched) && replayed.GivesWhatTheSearchGave(searched);
}
} // namespace

TypeTreeFuzzResult ReadTypeTreeFuzzInput(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr || size < 2)
        return TypeTreeFuzzResult::kRejected;
    const int version = data[0];
    const bool swap = (data[1] & 1) != 0;
    const std::uint8_t* cursor = data + 2;
    const std::uint8_t* end = data + size;
    TypeTree tree;
    if (!ReadTypeTree(tree, cursor, end, version, swap))
        return TypeTreeFuzzResult::kRejected;
    volatile std::size_t touched = WalkTree(tree);
    (void)touched;
    if (!RoundTrips(tree, version, swap))
        return TypeTreeFuzzResult::kRoundTripMismatch;
    if (!ReadSampleThroughTree(tree, cursor, static_cast<std::size_t>(end - cursor), swap))
        return TypeTreeFuzzResult::kPlanMismatch;
    return TypeTreeFuzzResult::kRead;
}

dynamic_array<std::uint8_t> MakeTypeTreeFuzzSeed(int fileFormatVersion, bool swap)
{
    FuzzSample sample;
    sample.count = 12;
    sample.small = 200;
    sample.medium = -3;
    sample.wide = 1ull << 40;
    sample.precise = 0.25;
    sample.enabled = true;
    sample.label = "fuzz";
    for (std::int32_t value : {1, 2, 3})
        sample.values.PushBack(value);
    sample.names.PushBack(basic_string("first"));
    sample.names.PushBack(basic_string("second"));
    sample.path.name = "line";
    sample.path.points.PushBack(FuzzPoint{1, 2, true});
    sample.paths.PushBack(sample.path);
    sample.target.SetInstanceID(5);
    sample.scores[basic_string("a")] = 1;
    sample.scores[basic_string("bb")] = 2;

    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0, &sample, sizeof(sample));
    build.Transfer(sample, "Base");

    dynamic_array<std::uint8_t> input(kMemTempAlloc);
    input.PushBack(static_cast<std::uint8_t>(fileFormatVersion));
    input.PushBack(swap ? 1 : 0);
    WriteTypeTree(tree, input, fileFormatVersion, swap);

    dynamic_array<std::uint8_t> objectData(kMemTempAlloc);
    MemoryCacheWriter writer(objectData);
    StreamWriteTransfer write(0);
    write.GetCachedWriter().InitWrite(writer);
    write.Transfer(sample, "Base");
    write.GetCachedWriter().CompleteWriting();
    for (std::uint8_t byte : objectData)
        input.PushBack(byte);
    return input;
}
