#include "Runtime/Serialization/TypeTree/TypeTreeReadPlan.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Serialization/TypeTree/ConverterRegistry.h"
#include "tests/Runtime/Serialization/TypeTree/TypeTreeTransferTestTypes.h"

#include <gtest/gtest.h>

#include <cstdio>

// A plan must never change what a guided read gives: every read below is compared with the
// same read without a plan, by writing both results back out.
namespace
{
struct StoredPart
{
    std::int32_t id = 0;
    basic_string label;

    static const char* TypeName() { return "Part"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(id, "id");
        transfer.Transfer(label, "label");
    }
};

// The stored layout: scalars around variable-size fields, an alignment and a field the
// running class no longer has.
struct StoredLayout
{
    std::int32_t first = 0;
    std::uint8_t small = 0;
    std::int64_t gone = 0;
    float scale = 0;
    dynamic_array<StoredPart> parts;
    std::int32_t afterParts = 0;
    StoredPart single;
    std::int16_t last = 0;

    static const char* TypeName() { return "Layout"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(small, "small");
        transfer.Align();
        transfer.Transfer(gone, "gone");
        transfer.Transfer(scale, "scale");
        transfer.Transfer(parts, "parts");
        transfer.Transfer(afterParts, "afterParts");
        transfer.Transfer(single, "single");
        transfer.Transfer(last, "last");
    }
};

// The running layout: other order, a converted type, a new field, one field read twice.
struct RunningLayout
{
    float scale = 0;
    std::int32_t first = 0;
    std::int32_t small = 0; // stored as UInt8: converted
    dynamic_array<StoredPart> parts;
    StoredPart single;
    std::int32_t added = 7; // not stored: keeps its value
    std::int16_t last = 0;
    std::int32_t afterParts = 0;
    std::int32_t firstAgain = 0;
    bool sawAdded = true; // not transferred: what the reads said
    bool sawLast = false;

    static const char* TypeName() { return "Layout"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(scale, "scale");
        transfer.Transfer(first, "first");
        transfer.Transfer(small, "small");
        transfer.Transfer(parts, "parts");
        transfer.Transfer(single, "single");
        transfer.Transfer(added, "added");
        if constexpr (TransferFunction::IsSafeRead())
            sawAdded = transfer.DidReadLastProperty();
        transfer.Transfer(last, "last");
        if constexpr (TransferFunction::IsSafeRead())
            sawLast = transfer.DidReadLastProperty();
        transfer.Transfer(afterParts, "afterParts");
        transfer.Transfer(firstAgain, "first");
    }
};

StoredLayout MakeStored(int parts, int seed)
{
    StoredLayout stored;
    stored.first = seed;
    stored.small = static_cast<std::uint8_t>(200 + seed);
    stored.gone = -seed;
    stored.scale = 0.25f * static_cast<float>(seed);
    for (int i = 0; i < parts; ++i)
    {
        StoredPart part;
        part.id = seed * 10 + i;
        part.label = i % 2 == 0 ? "even" : "an odd one";
        stored.parts.PushBack(part);
    }
    stored.afterParts = seed + 1;
    stored.single.id = seed + 2;
    stored.single.label = "single";
    stored.last = static_cast<std::int16_t>(seed + 3);
    return stored;
}

struct ReadOutcome
{
    dynamic_array<std::uint8_t> written;
    std::uint64_t end = 0;
    std::size_t logged = 0;
};

template <class Running>
ReadOutcome ReadThrough(const TypeTree& tree, dynamic_array<std::uint8_t>& bytes,
                        TypeTreeReadPlan* plan, TransferFlags flags = 0)
{
    ScopedLogCapture capture;
    Running running;
    ReadOutcome outcome;
    outcome.end = SafeRead(tree, bytes, running, flags, plan);
    outcome.written = WriteStream(running);
    outcome.logged = capture.Count();
    return outcome;
}

void ExpectSameOutcome(const ReadOutcome& planned, const ReadOutcome& searched, const char* what)
{
    EXPECT_EQ(planned.end, searched.end) << what;
    EXPECT_EQ(planned.logged, searched.logged) << what;
    ASSERT_EQ(planned.written.size(), searched.written.size()) << what;
    for (std::size_t i = 0; i < planned.written.size(); ++i)
        ASSERT_EQ(planned.written[i], searched.written[i]) << what << ", byte " << i;
}
} // namespace

TEST(TypeTreeReadPlan, RecordedAndReplayedReadsGiveWhatASearchingReadGives)
{
    RegisterBuiltinConverters();
    struct Case
    {
        const char* name;
        int recordedParts;
        int replayedParts;
        TransferFlags flags;
    };
    const Case cases[] = {
        {"same shape", 2, 2, 0},
        {"more array elements than recorded", 1, 4, 0},
        {"fewer array elements than recorded", 3, 0, 0},
        {"swapped bytes", 2, 2, kTransferSwapEndianess},
    };
    for (const Case& c : cases)
    {
        StoredLayout recordedObject = MakeStored(c.recordedParts, 1);
        StoredLayout replayedObject = MakeStored(c.replayedParts, 5);
        const TypeTree tree = BuildTree(recordedObject, c.flags);
        dynamic_array<std::uint8_t> recordedBytes = WriteStream(recordedObject, c.flags);
        dynamic_array<std::uint8_t> replayedBytes = WriteStream(replayedObject, c.flags);

        TypeTreeReadPlan plan(tree);
        ExpectSameOutcome(ReadThrough<RunningLayout>(tree, recordedBytes, &plan, c.flags),
                          ReadThrough<RunningLayout>(tree, recordedBytes, nullptr, c.flags),
                          c.name);
        EXPECT_TRUE(plan.IsRecorded()) << c.name;
        for (int read = 0; read < 2; ++read)
            ExpectSameOutcome(ReadThrough<RunningLayout>(tree, replayedBytes, &plan, c.flags),
                              ReadThrough<RunningLayout>(tree, replayedBytes, nullptr, c.flags),
                              c.name);
    }
}

TEST(TypeTreeReadPlan, ReplayedFieldsAreReadWithTheirValues)
{
    RegisterBuiltinConverters();
    StoredLayout stored = MakeStored(2, 3);
    const TypeTree tree = BuildTree(stored);
    dynamic_array<std::uint8_t> bytes = WriteStream(stored);
    TypeTreeReadPlan plan(tree);
    RunningLayout recorded;
    SafeRead(tree, bytes, recorded, 0, &plan);

    RunningLayout replayed;
    SafeRead(tree, bytes, replayed, 0, &plan);
    EXPECT_EQ(replayed.scale, 0.75f);
    EXPECT_EQ(replayed.first, 3);
    EXPECT_EQ(replayed.small, 203);
    ASSERT_EQ(replayed.parts.size(), 2u);
    EXPECT_EQ(replayed.parts[1].id, 31);
    EXPECT_STREQ(replayed.parts[1].label.c_str(), "an odd one");
    EXPECT_EQ(replayed.single.id, 5);
    EXPECT_EQ(replayed.added, 7);
    EXPECT_FALSE(replayed.sawAdded);
    EXPECT_EQ(replayed.last, 6);
    EXPECT_TRUE(replayed.sawLast);
    EXPECT_EQ(replayed.afterParts, 4);
    EXPECT_EQ(replayed.firstAgain, 3);
}

TEST(TypeTreeReadPlan, TruncatedDataReadsAsWithoutAPlan)
{
    RegisterBuiltinConverters();
    StoredLayout stored = MakeStored(2, 2);
    const TypeTree tree = BuildTree(stored);
    dynamic_array<std::uint8_t> bytes = WriteStream(stored);
    TypeTreeReadPlan plan(tree);
    ReadThrough<RunningLayout>(tree, bytes, &plan);

    for (std::size_t size : {std::size_t(0), std::size_t(6), bytes.size() / 2, bytes.size() - 2})
    {
        dynamic_array<std::uint8_t> truncated;
        for (std::size_t i = 0; i < size; ++i)
            truncated.PushBack(bytes[i]);
        ExpectSameOutcome(ReadThrough<RunningLayout>(tree, truncated, &plan),
                          ReadThrough<RunningLayout>(tree, truncated, nullptr), "truncated");
    }
}

namespace
{
// Builds each field name in the same buffer, as code with generated names may do: the same
// pointer stands for another name on every call.
struct BufferNamed
{
    std::int32_t values[4] = {};

    static const char* TypeName() { return "BufferNamed"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static char name[16];
        for (int i = 0; i < 4; ++i)
        {
            std::snprintf(name, sizeof(name), "value%d", i);
            transfer.Transfer(values[i], name);
        }
    }
};

// Reads the stored fields in reverse order, under names from the same buffer.
struct BufferNamedReversed
{
    std::int32_t values[4] = {};

    static const char* TypeName() { return "BufferNamed"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static char name[16];
        for (int i = 3; i >= 0; --i)
        {
            std::snprintf(name, sizeof(name), "value%d", i);
            transfer.Transfer(values[i], name);
        }
    }
};
} // namespace

TEST(TypeTreeReadPlan, NamesBuiltInOneBufferAreToldApartByTheirText)
{
    BufferNamed stored;
    for (int i = 0; i < 4; ++i)
        stored.values[i] = 10 + i;
    const TypeTree tree = BuildTree(stored);
    dynamic_array<std::uint8_t> bytes = WriteStream(stored);
    TypeTreeReadPlan plan(tree);
    BufferNamed recorded;
    SafeRead(tree, bytes, recorded, 0, &plan);

    // Same calls, same pointers: replayed.
    BufferNamed replayed;
    SafeRead(tree, bytes, replayed, 0, &plan);
    // Same pointers, other names at each step: the plan must not answer for them.
    BufferNamedReversed reversed;
    SafeRead(tree, bytes, reversed, 0, &plan);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(replayed.values[i], 10 + i);
        EXPECT_EQ(reversed.values[i], 10 + i);
    }
}

TEST(TypeTreeReadPlan, APlanOfAnotherTreeIsIgnored)
{
    StoredLayout stored = MakeStored(1, 4);
    const TypeTree tree = BuildTree(stored);
    const TypeTree otherTree = BuildTree(stored);
    dynamic_array<std::uint8_t> bytes = WriteStream(stored);
    TypeTreeReadPlan plan(otherTree);
    RunningLayout read;
    SafeRead(tree, bytes, read, 0, &plan);
    EXPECT_FALSE(plan.IsRecorded());
    EXPECT_EQ(plan.StepCount(), 0u);
    EXPECT_EQ(read.afterParts, 5);
}

namespace
{
struct ManyParts
{
    dynamic_array<StoredPart> parts;
    std::int32_t tail = 0;

    static const char* TypeName() { return "ManyParts"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(parts, "parts");
        transfer.Transfer(tail, "tail");
    }
};
} // namespace

TEST(TypeTreeReadPlan, RecordingStopsAtItsLimitAndReadsStayWhole)
{
    ManyParts stored;
    for (int i = 0; i < 1000; ++i)
    {
        StoredPart part;
        part.id = i;
        stored.parts.PushBack(part);
    }
    stored.tail = 99;
    const TypeTree tree = BuildTree(stored);
    dynamic_array<std::uint8_t> bytes = WriteStream(stored);
    TypeTreeReadPlan plan(tree);
    for (int pass = 0; pass < 2; ++pass)
    {
        ManyParts read;
        SafeRead(tree, bytes, read, 0, &plan);
        ASSERT_EQ(read.parts.size(), 1000u);
        EXPECT_EQ(read.parts[999].id, 999);
        EXPECT_EQ(read.tail, 99);
    }
    EXPECT_EQ(plan.StepCount(), TypeTreeReadPlan::kMaxSteps);
}
