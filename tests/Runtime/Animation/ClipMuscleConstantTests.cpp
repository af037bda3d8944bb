#include "Runtime/Animation/ChainedAllocator.h"
#include "Runtime/Animation/ClipCurveCompiler.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/ClipMuscleConstantTransfer.h"
#include "Runtime/Animation/InPlaceAllocator.h"
#include "Runtime/Animation/Kinetra/ClipSampling.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace kinetra;

namespace
{
// An owner of a muscle clip as a clip holds one: the size field, the pointer and the chain.
struct MuscleClipOwner
{
    memory::ChainedAllocator allocator{kMemAnimation};
    ClipMuscleConstant* muscleClip = nullptr;
    std::uint32_t muscleClipSize = 0;

    static const char* TypeName() { return "MuscleClipOwner"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferMuscleClip(transfer, muscleClip, muscleClipSize, allocator);
    }
};

dynamic_array<std::uint8_t> Write(MuscleClipOwner& owner)
{
    dynamic_array<std::uint8_t> bytes;
    MemoryCacheWriter writer(bytes);
    StreamWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(writer);
    transfer.Transfer(owner, "Base");
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

template <class ReadTransfer>
std::uint64_t StreamRead(dynamic_array<std::uint8_t>& bytes, MuscleClipOwner& owner)
{
    MemoryCacheReader reader(bytes);
    ReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
    transfer.Transfer(owner, "Base");
    return transfer.GetCachedReader().EndRead();
}

TypeTree BuildTree(MuscleClipOwner& owner)
{
    TypeTree tree;
    TypeTreeBuildTransfer transfer(tree, 0, &owner, sizeof(owner));
    transfer.Transfer(owner, "Base");
    return tree;
}

std::uint64_t SafeRead(const TypeTree& stored, dynamic_array<std::uint8_t>& bytes, MuscleClipOwner& owner)
{
    MemoryCacheReader cacher(bytes);
    TypeTreeSafeReadTransfer transfer;
    transfer.SetupRead(stored.Root(), 0, bytes.size(), 0, kMemDefault).InitRead(cacher, 0, bytes.size());
    transfer.Transfer(owner, "Base");
    return transfer.GetCachedReader().EndRead();
}

std::vector<float> SampleAll(const Clip& clip, float time)
{
    memory::ChainedAllocator scratch{kMemTempAlloc};
    ClipSamplingState* state = CreateClipSamplingState(clip, scratch);
    ClipValues* values = CreateClipValues(ClipTotalCurveCount(clip), scratch);
    SampleClipCurves(clip, time, *state, *values);
    return std::vector<float>(values->values, values->values + ClipTotalCurveCount(clip));
}

AnimationCurve MakeCurve(std::initializer_list<Keyframe> keys)
{
    AnimationCurve curve;
    curve.AssignKeys(keys.begin(), keys.end());
    return curve;
}

void SetVersion(TypeTree& tree, const char* path, int version)
{
    tree.MutableNode(tree.Root().FindChildByPath(path)).m_Version = static_cast<std::int16_t>(version);
}
} // namespace

TEST(ClipMuscleConstantTest, WritingWithoutAMuscleClipStoresTheDefaultOne)
{
    MuscleClipOwner owner;
    dynamic_array<std::uint8_t> bytes = Write(owner);
    ASSERT_NE(owner.muscleClip, nullptr);
    // Size field, then the delta pose and four xforms, the average speed, a clip of empty
    // arrays and an empty binding.
    const std::size_t clipStart = 4 + 932 + 4 * 40 + 12;
    std::uint32_t clipWords[9];
    std::memcpy(clipWords, bytes.data() + clipStart, sizeof(clipWords));
    EXPECT_EQ(clipWords[0], 0u); // streamed words
    EXPECT_EQ(clipWords[8], 0u); // binding entries
    const std::size_t indexStart = clipStart + sizeof(clipWords) + 6 * 4;
    std::int32_t index[3];
    std::memcpy(index, bytes.data() + indexStart, sizeof(index));
    EXPECT_EQ(index[0], 161);
    EXPECT_EQ(index[1], -1);
    float stopTime;
    std::memcpy(&stopTime, bytes.data() + clipStart + sizeof(clipWords) + 4, 4);
    EXPECT_EQ(stopTime, 1.0f);
    EXPECT_EQ(bytes.size(), indexStart + 4 + 161 * 4 + 4 + 4 + 12);

    MuscleClipOwner read;
    EXPECT_EQ(StreamRead<StreamReadTransfer>(bytes, read), bytes.size());
    ASSERT_NE(read.muscleClip, nullptr);
    EXPECT_TRUE(read.muscleClip->m_StartAtOrigin);
    EXPECT_TRUE(read.muscleClip->m_KeepOriginalPositionY);
    EXPECT_EQ(read.muscleClip->m_IndexArray[160], -1);
    EXPECT_EQ(read.muscleClip->m_ValueArrayReferencePose.Get(), nullptr);
}

// The same values through the stored muscle constant (stream and guided reads) as through the
// curves themselves, for the streamed, dense and constant parts.
TEST(ClipMuscleConstantTest, StoredConstantSamplesTheCurvesValues)
{
    const std::vector<AnimationCurve> curves = {
        MakeCurve({{0.0f, 0.0f, 0.0f, 1.0f}, {0.5f, 2.0f, 0.5f, -1.0f}, {1.0f, -1.0f, 3.0f, 3.0f}}),
        MakeCurve({{0.0f, 1.0f, 2.0f, 2.0f}, {1.0f, 3.0f, 2.0f, 2.0f}}),
        MakeCurve({{0.0f, 7.0f, 0.0f, 0.0f}}),
        MakeCurve({{0.2f, -2.0f, 0.0f, 0.0f}, {0.9f, 4.0f, 0.0f, 0.0f}}),
    };
    ClipCurveCompileInput input;
    for (const AnimationCurve& curve : curves)
        input.curves.push_back(&curve);
    input.forms = {ClipCurveForm::kStreamed, ClipCurveForm::kDense, ClipCurveForm::kStreamed,
                   ClipCurveForm::kDense};
    input.sampleRate = 20.0f;

    MuscleClipOwner owner;
    owner.muscleClip = CreateClipMuscleConstant(owner.allocator, 0);
    std::vector<std::uint32_t> valueIndex;
    owner.muscleClip->m_Clip.Set(CompileClipCurves(input, owner.allocator, valueIndex));
    owner.muscleClip->m_LoopTime = true;

    dynamic_array<std::uint8_t> bytes = Write(owner);
    MuscleClipOwner streamRead;
    EXPECT_EQ(StreamRead<StreamReadTransfer>(bytes, streamRead), bytes.size());
    TypeTree tree = BuildTree(owner);
    MuscleClipOwner safeRead;
    SafeRead(tree, bytes, safeRead);
    ASSERT_NE(safeRead.muscleClip, nullptr);
    EXPECT_TRUE(safeRead.muscleClip->m_LoopTime);

    for (int frame = 0; frame <= 20; ++frame)
    {
        const float time = frame / 20.0f;
        for (MuscleClipOwner* read : {&owner, &streamRead, &safeRead})
        {
            const std::vector<float> values = SampleAll(*read->muscleClip->m_Clip, time);
            ASSERT_EQ(values.size(), curves.size());
            for (std::size_t c = 0; c < curves.size(); ++c)
                EXPECT_NEAR(values[valueIndex[c]], curves[c].Evaluate(time), 1e-5f)
                    << "curve " << c << " at " << time;
        }
    }
}

TEST(ClipMuscleConstantTest, GuidedReadConvertsOlderVersions)
{
    MuscleClipOwner owner;
    owner.muscleClip = CreateClipMuscleConstant(owner.allocator, 64);
    for (int i = 0; i < kMuscleClipIndexCount; ++i)
        owner.muscleClip->m_IndexArray[i] = i;
    owner.muscleClip->m_LoopBlend = true;
    dynamic_array<std::uint8_t> bytes = Write(owner);

    struct Case
    {
        int version;
        bool loopTime;
        int entry51;
    };
    for (const Case& c : {Case{3, false, 51}, Case{2, false, 48}, Case{1, true, 48}})
    {
        TypeTree tree = BuildTree(owner);
        SetVersion(tree, "m_MuscleClip", c.version);
        MuscleClipOwner read;
        SafeRead(tree, bytes, read);
        EXPECT_EQ(read.muscleClip->m_LoopTime, c.loopTime) << "version " << c.version;
        EXPECT_EQ(read.muscleClip->m_IndexArray[50], 50) << "version " << c.version;
        EXPECT_EQ(read.muscleClip->m_IndexArray[51], c.entry51) << "version " << c.version;
        EXPECT_EQ(read.muscleClip->m_IndexArray[160], c.version == 3 ? 160 : 157);
    }
}

namespace
{
// A stored fixed-capacity array of any length, followed by a field that must stay in place.
struct StoredInts
{
    dynamic_array<std::int32_t> values;
    std::int32_t after = 0;
    static const char* TypeName() { return "Ints"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct StoredIntsArray
{
    dynamic_array<std::int32_t>* values;
};
} // namespace

template <>
struct SerializeTraits<StoredIntsArray> : SerializeArrayTraits<dynamic_array<std::int32_t>>
{
    static const char* TypeName() { return "staticvector"; }
    template <class TransferFunction>
    static void Transfer(StoredIntsArray& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(*data.values);
    }
};

template <class TransferFunction>
void StoredInts::Transfer(TransferFunction& transfer)
{
    StoredIntsArray view{&values};
    transfer.Transfer(view, "m_Values");
    transfer.Transfer(after, "m_After");
}

namespace
{
struct CapacityInts
{
    std::int32_t values[25];
    std::int32_t after = 0;
    static const char* TypeName() { return "Ints"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferStaticVector(transfer, values, "m_Values");
        transfer.Transfer(after, "m_After");
    }
};
} // namespace

TEST(StaticVectorTransferTest, ReadersKeepAtMostTheCapacity)
{
    for (int stored : {30, 10})
    {
        StoredInts source;
        for (int i = 0; i < stored; ++i)
            source.values.PushBack(i + 1);
        source.after = 77;
        dynamic_array<std::uint8_t> bytes;
        {
            MemoryCacheWriter writer(bytes);
            StreamWriteTransfer transfer(0);
            transfer.GetCachedWriter().InitWrite(writer);
            transfer.Transfer(source, "Base");
            transfer.GetCachedWriter().CompleteWriting();
        }
        TypeTree tree;
        {
            TypeTreeBuildTransfer transfer(tree, 0, &source, sizeof(source));
            transfer.Transfer(source, "Base");
        }
        for (bool guided : {false, true})
        {
            CapacityInts read;
            std::fill(std::begin(read.values), std::end(read.values), -5);
            MemoryCacheReader reader(bytes);
            if (guided)
            {
                TypeTreeSafeReadTransfer transfer;
                transfer.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemDefault).InitRead(reader, 0, bytes.size());
                transfer.Transfer(read, "Base");
                transfer.GetCachedReader().EndRead();
            }
            else
            {
                StreamReadTransfer transfer(0);
                transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
                transfer.Transfer(read, "Base");
                EXPECT_EQ(transfer.GetCachedReader().EndRead(), bytes.size());
            }
            const int kept = std::min(stored, 25);
            EXPECT_EQ(read.values[kept - 1], kept) << stored << (guided ? " guided" : " stream");
            if (kept < 25)
            {
                EXPECT_EQ(read.values[kept], -5);
            }
            EXPECT_EQ(read.after, 77) << stored << (guided ? " guided" : " stream");
        }
    }
}

TEST(ClipMuscleConstantTest, TypeTreeDescribesPointersArraysAndVectors)
{
    MuscleClipOwner owner;
    const TypeTree tree = BuildTree(owner);
    struct Case
    {
        const char* path;
        const char* type;
    };
    const Case cases[] = {
        {"m_MuscleClip", "ClipMuscleConstant"},
        {"m_MuscleClip.m_Clip", "OffsetPtr"},
        {"m_MuscleClip.m_Clip.data", "Clip"},
        {"m_MuscleClip.m_Clip.data.m_Binding.data.m_ValueArray", "vector"},
        {"m_MuscleClip.m_Clip.data.m_StreamedClip.data", "vector"},
        {"m_MuscleClip.m_IndexArray", "staticvector"},
        {"m_MuscleClip.m_DeltaPose.m_GoalArray", "staticvector"},
        {"m_MuscleClip.m_DeltaPose.m_TDoFArray", "staticvector"},
        {"m_MuscleClip.m_StartX", "xform"},
        {"m_MuscleClip.m_StartX.t", "float3"},
        {"m_MuscleClip.m_StartX.q", "float4"},
        {"m_MuscleClip.m_ValueArrayDelta", "vector"},
    };
    for (const Case& c : cases)
    {
        const TypeTreeIterator node = tree.Root().FindChildByPath(c.path);
        ASSERT_FALSE(node.IsNull()) << c.path;
        EXPECT_STREQ(node.Type(), c.type) << c.path;
    }
    EXPECT_EQ(tree.Root().FindChildByPath("m_MuscleClip.m_StartX.t").Node().m_MetaFlag & kMetaBlobVector,
              kMetaBlobVector);
    EXPECT_EQ(tree.Root().FindChildByPath("m_MuscleClip").Node().m_Version, 3);
}

// Read through an allocator too small for the blob: what does not fit stays null or empty and
// the fields after it are still read in place.
TEST(ClipMuscleConstantTest, BlobPartsThatDoNotFitStayEmpty)
{
    MuscleClipOwner owner;
    owner.muscleClip = CreateClipMuscleConstant(owner.allocator, 0);
    owner.muscleClip->m_StopTime = 2.5f;
    owner.muscleClip->m_HeightFromFeet = true;
    dynamic_array<std::uint8_t> bytes = Write(owner);

    alignas(16) static std::uint8_t buffer[sizeof(ClipMuscleConstant) + 64];
    memory::InPlaceAllocator small(buffer, sizeof(buffer));
    auto* read = new (small.Allocate(sizeof(ClipMuscleConstant), 16)) ClipMuscleConstant();
    MemoryCacheReader reader(bytes);
    StreamReadTransfer transfer(0);
    transfer.SetUserData(static_cast<memory::Allocator*>(&small));
    transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
    std::uint32_t size = 0;
    transfer.Transfer(size, "m_MuscleClipSize");
    transfer.Transfer(*read, "m_MuscleClip");
    EXPECT_EQ(transfer.GetCachedReader().EndRead(), bytes.size());
    EXPECT_EQ(read->m_StopTime, 2.5f);
    EXPECT_TRUE(read->m_HeightFromFeet);
    EXPECT_TRUE(read->m_Clip.IsNull());
}

namespace
{
// Clip data stored before the clip had its value-array description.
struct ClipWithoutBinding
{
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
    static const char* TypeName() { return "Clip"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StreamedClip, "m_StreamedClip");
        transfer.Transfer(m_DenseClip, "m_DenseClip");
        transfer.Transfer(m_ConstantClip, "m_ConstantClip");
    }
};
} // namespace

TEST(ClipMuscleConstantTest, GuidedReadOfDataWithoutAPointerFieldLeavesItNull)
{
    memory::ChainedAllocator allocator{kMemAnimation};
    ClipWithoutBinding stored;
    stored.m_ConstantClip.dataSize = 1;
    auto* value = static_cast<float*>(allocator.Allocate(4, 4));
    *value = 3.5f;
    stored.m_ConstantClip.data.Set(value);
    dynamic_array<std::uint8_t> bytes;
    {
        MemoryCacheWriter writer(bytes);
        StreamWriteTransfer transfer(0);
        transfer.SetUserData(static_cast<memory::Allocator*>(&allocator));
        transfer.GetCachedWriter().InitWrite(writer);
        transfer.Transfer(stored, "Base");
        transfer.GetCachedWriter().CompleteWriting();
    }
    TypeTree tree;
    {
        TypeTreeBuildTransfer transfer(tree, 0, &stored, sizeof(stored));
        transfer.Transfer(stored, "Base");
    }
    Clip read;
    MemoryCacheReader reader(bytes);
    TypeTreeSafeReadTransfer transfer;
    transfer.SetUserData(static_cast<memory::Allocator*>(&allocator));
    transfer.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemDefault).InitRead(reader, 0, bytes.size());
    transfer.Transfer(read, "Base");
    transfer.GetCachedReader().EndRead();
    EXPECT_TRUE(read.m_Binding.IsNull());
    ASSERT_EQ(read.m_ConstantClip.dataSize, 1u);
    EXPECT_EQ(read.m_ConstantClip.data[0], 3.5f);
}
